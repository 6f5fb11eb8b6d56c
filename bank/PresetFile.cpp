/*
 * Turns preset records into XML in the framework's binary form and back. Reads pass a size limit
 * and parseBinaryXmlSafely, and then the root tag decides whether the tree is a preset. A full
 * save builds a new tree from the record, while the note and metadata rewrites alter the loaded
 * tree, so its other children survive. Both ways of writing end in storeXml, which checks the
 * target, follows links and passes the bytes to writeFileAtomically.
 */
#include "bank/PresetFile.h"

#include "bank/BankPaths.h"
#include "bank/LinkTarget.h"
#include "bank/PresetRules.h"
#include "bank/SmallFileRead.h"
#include "bank/UnknownPresetContent.h"
#include "bank/XmlSafety.h"
#include "model/Identifiers.h"
#include "model/WindowState.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace t618::bank
{
namespace
{
void appendExtra (juce::XmlElement& root, const juce::String& id, const juce::String& value)
{
    auto* child = root.createNewChildElement (ids::extraType);
    child->setAttribute ("id", id);
    child->setAttribute ("value", value);
}

const juce::RangedAudioParameter* findRangedParameter (const juce::AudioProcessor* processor, const juce::String& id)
{
    if (processor == nullptr)
        return nullptr;

    for (auto* parameter : processor->getParameters())
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}

// The smallest number of decimals (0..6) that writes x to within a millionth of
// itself, or -1 when six are not enough.
int decimalPlaces (double x)
{
    x = std::abs (x);
    double scale = 1.0;

    for (int k = 0; k <= 6; ++k, scale *= 10.0)
    {
        const auto scaled = x * scale;
        const auto rounded = std::round (scaled);

        // The tolerance is relative because ranges hold floats: 0.1f widens to about 0.1000000015
        // and still counts as one decimal. For 0.25, scaling gives 0.25, 2.5 and then 25, so the
        // answer is 2. Zero never reaches 1 and ends as -1, so callers have to handle it first.
        if (rounded >= 1.0 && std::abs (scaled - rounded) / scale <= x * 1.0e-6)
            return k;
    }

    return -1;
}

// Not a folder, and not an existing file without write access.
bool isWritablePlace (const juce::File& target)
{
    return ! target.isDirectory() && (! target.existsAsFile() || target.hasWriteAccess());
}

// Why a target may not be written at all, or nothing.
std::optional<WriteOutcome> refusalOf (const juce::File& target, WriteMode mode)
{
    if (target == juce::File())
        return WriteOutcome::failed;

    if (! resolvesInsideBank (target))
        return WriteOutcome::outsideBank;

    // Anything at a new name's path, a folder too, takes the name.
    struct stat info;
    // lstat does not follow a link, so even a dangling one counts as taken. So does a path that
    // cannot be examined, since only ENOENT proves the name free.
    if (mode == WriteMode::createNew && (::lstat (target.getFullPathName().toRawUTF8(), &info) == 0 || errno != ENOENT))
        return WriteOutcome::targetTaken;

    if (! isWritablePlace (target))
        return WriteOutcome::failed;

    return std::nullopt;
}

bool holdsPreset (const juce::File& file)
{
    const auto xml = loadPresetXml (file);
    return xml != nullptr && xml->getTagName() == ids::stateType;
}

WriteOutcome storeXml (const juce::File& target, const juce::XmlElement& root, WriteMode mode, bool createFolders)
{
    // storePresetXml arrives here unchecked, and after storePresetFile's own check the target may
    // have changed while the tree was built.
    if (const auto refusal = refusalOf (target, mode))
        return *refusal;

    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (root, data);

    // A preset that is a link (kept among dotfiles, or in a synced folder) stays one:
    // the file at its end is written, and only while that holds a preset or nothing
    // yet, never another kind of file the link may lead to. No folder is made there.
    const auto place = mode == WriteMode::replace ? followLinksForWriting (target) : target;
    // The answer equals target both when target is no link and when its chain has no usable end,
    // so the branch below has to ask again whether it is a link.
    if (place == target)
    {
        // A link that leads round in a circle, to a folder or to a device stays as it is.
        if (mode == WriteMode::replace && target.isSymbolicLink())
            return WriteOutcome::failed;
        return writeFileAtomically (target, data, mode, createFolders);
    }
    if (place.exists() && ! holdsPreset (place))
        return WriteOutcome::failed;
    return writeFileAtomically (place, data, mode, false);
}

// Accepts a whole decimal number and nothing after it: "-1", "2.", ".5" and "1e3" pass, while ".",
// "1e" and "3 px" fail. Digits on both sides of the point share one count, so either side may be
// empty but not both.
bool isNumberText (const juce::String& text)
{
    auto p = text.getCharPointer();
    auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };

    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0;
    while (isDigit (*p))
        ++p, ++digits;

    if (*p == '.')
    {
        ++p;
        while (isDigit (*p))
            ++p, ++digits;
    }

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;

        if (! isDigit (*p))
            return false;

        while (isDigit (*p))
            ++p;
    }

    return p.isEmpty();
}

// The tag is matched in any case, the id exactly. The element still belongs to root, so the answer
// is valid only while root lives.
const juce::XmlElement* findFirstExtra (const juce::XmlElement& root, const juce::String& id)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (ids::extraType) && child->getStringAttribute ("id") == id)
            return child;

    return nullptr;
}

// The window state a rewritten Default keeps, taken from the Default on disk.
void appendDefaultWindowState (juce::XmlElement& root, const juce::File& defaultFile)
{
    // These values come from the Default as it is on disk, so this has to run before the new tree
    // replaces that file. A height of 0 or a plotter value below 0 adds no element.
    if (const auto height = readDefaultWindowHeight(); height != 0)
        appendExtra (root, ids::wHeight, juce::String (height));

    if (const auto plot = readDefaultPlotterSwitch(); plot >= 0)
        appendExtra (root, ids::plotterBtn, layoutText (layoutFor (plot == 1)));

    if (defaultFile.existsAsFile())
        if (const auto old = loadPresetXml (defaultFile);
            old != nullptr && old->getTagName().equalsIgnoreCase (ids::stateType))
            if (const auto* width = findFirstExtra (*old, ids::wWidth))
                appendExtra (root, ids::wWidth, width->getStringAttribute ("value"));
}
} // namespace

// Null stands alike for a file that is missing, unread, empty or not parsable. Any root tag is let
// through, so callers test it themselves.
std::unique_ptr<juce::XmlElement> loadPresetXml (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    const auto read = readSmallFile (file, kMaxPresetFileBytes);
    if (read.state != SmallFileState::read || read.bytes.getSize() == 0)
        return {};

    return parseBinaryXmlSafely (read.bytes.getData(), read.bytes.getSize());
}

// Keeps apart the cases loadPresetXml folds into null: unreadable, empty, and readable but not a
// preset. The name is relative to the open folder, and O_NOFOLLOW keeps a link at that name from
// being read as the file it leads to.
PresetContent inspectPresetAt (int folder, const char* name)
{
    const auto read = readSmallFileAt (folder, name, O_NOFOLLOW, kMaxPresetFileBytes);
    if (read.state != SmallFileState::read)
        return PresetContent::unreadable;
    if (read.bytes.getSize() == 0)
        return PresetContent::empty;

    const auto xml = parseBinaryXmlSafely (read.bytes.getData(), read.bytes.getSize());
    return xml != nullptr && xml->getTagName() == ids::stateType ? PresetContent::preset : PresetContent::notAPreset;
}

bool readPresetFile (const juce::File& file, PresetData& record)
{
    if (! file.existsAsFile())
        return false;

    const auto xml = loadPresetXml (file);
    if (xml == nullptr || xml->getTagName() != ids::stateType)
        return false;

    // Cleared only after the checks above, so a false answer leaves the caller's record as it was.
    // Where an id occurs twice in the file, the later element overwrites the earlier.
    record = PresetData {};
    record.fmt = xml->hasAttribute ("fmt") ? xml->getIntAttribute ("fmt") : 1;
    // The file's name decides; a stored presetName element does not override it.
    record.name = file.getFileNameWithoutExtension();

    for (auto* child : xml->getChildIterator())
    {
        const auto& tag = child->getTagName();

        if (tag.equalsIgnoreCase (ids::paramType))
        {
            const auto id = mapLegacyParameterId (child->getStringAttribute ("id"));
            if (id.isEmpty() || ! child->hasAttribute ("value"))
                continue;

            const auto value = child->getDoubleAttribute ("value");
            // Converting a double outside float's range is undefined, so a value such as 1e39 is
            // skipped here, as are NaN and infinity, and the parameter stays absent from the
            // record.
            if (std::isfinite (value) && std::abs (value) <= (double) FLT_MAX)
                record.values[id] = (float) value;
        }
        else if (tag.equalsIgnoreCase (ids::extraType))
        {
            const auto id = child->getStringAttribute ("id");
            const auto value = child->getStringAttribute ("value");

            // Extras without a spec are left out of the record; a replacing save hands the old
            // file's tree to keepUnknownPresetContent for them. The version code is left out too,
            // because each save writes the current one.
            if (id == ids::presetNote)
                record.note = value;
            else if (id == ids::presetTags)
                record.tags = parseTagList (value);
            else if (id != ids::versionCode && findExtraSpec (id) != nullptr)
                record.extras[id] = value;
        }
    }

    return true;
}

WriteOutcome storePresetFile (const juce::File& target, const PresetData& record, const juce::AudioProcessor* processor,
                              WriteMode mode)
{
    if (const auto refusal = refusalOf (target, mode))
        return *refusal; // before any missing folder is made on the way

    juce::XmlElement root (ids::stateType);
    root.setAttribute ("fmt", 1);

    for (const auto& [id, value] : record.values)
    {
        auto* child = root.createNewChildElement (ids::paramType);
        child->setAttribute ("id", id);

        // With no processor, or an id that is not a ranged parameter of it, the float is written
        // unsnapped.
        if (const auto* parameter = findRangedParameter (processor, id))
            child->setAttribute ("value", formatParameterValue (*parameter, value));
        else
            child->setAttribute ("value", (double) value);
    }

    appendExtra (root, ids::presetName, record.name);
    appendExtra (root, ids::presetNote, record.note);
    appendExtra (root, ids::presetTags, joinTags (record.tags));

    const auto defaultFile = getDefaultPresetFile();
    const bool isDefault = target.getFullPathName() == defaultFile.getFullPathName();

    // The table drives the loop, so extras come out in its order, and a record entry without a
    // spec is not written.
    for (const auto& spec : kExtraSpecs)
    {
        // The Default's window state is its own, never the record's.
        if (isDefault && (spec.windowOnly || ids::plotterBtn == spec.id))
            continue;

        if (const auto it = record.extras.find (spec.id); it != record.extras.end())
            appendExtra (root, spec.id, it->second);
    }

    appendExtra (root, ids::versionCode, juce::String (ids::kVersionCodeValue));

    if (isDefault)
        appendDefaultWindowState (root, defaultFile);

    // What a newer version (or a hand) put into the file this save replaces stays.
    if (mode == WriteMode::replace)
        if (const auto old = loadPresetXml (target); old != nullptr && old->getTagName() == ids::stateType)
            keepUnknownPresetContent (*old, root);

    // Missing folders may be made for a full save, unlike storePresetXml. When target is a link,
    // storeXml still refuses to make any at its far end.
    return storeXml (target, root, mode, true);
}

bool writePresetFile (const juce::File& target, const PresetData& record, const juce::AudioProcessor* processor)
{
    return storePresetFile (target, record, processor, WriteMode::replace) == WriteOutcome::written;
}

WriteOutcome storePresetXml (const juce::File& target, const juce::XmlElement& root, WriteMode mode)
{
    return storeXml (target, root, mode, false);
}

bool writePresetXml (const juce::File& target, const juce::XmlElement& root)
{
    return storePresetXml (target, root, WriteMode::replace) == WriteOutcome::written;
}

// Applies the tests a replacing save makes, so an existing writable file passes. The answer can go
// stale before the save, which therefore tests again.
bool checkSaveTarget (const juce::File& target)
{
    return target != juce::File() && isWritablePlace (target) && resolvesInsideBank (target);
}

bool rewritePresetNoteAndTags (const juce::File& file, const juce::String& note, const juce::StringArray& tags)
{
    if (! file.existsAsFile())
        return false;

    const auto xml = loadPresetXml (file);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ids::stateType))
        return false;

    // The note goes through applyRoleToNote here, whereas rewritePresetMetadata stores the
    // record's note as given.
    setExtraValue (*xml, ids::presetNote, applyRoleToNote (note, false, 0));
    setExtraValue (*xml, ids::presetTags, joinTags (tags));
    return writePresetXml (file, *xml);
}

bool rewritePresetMetadata (const juce::File& file, const PresetData& record)
{
    if (! file.existsAsFile())
        return false;

    const auto xml = loadPresetXml (file);
    if (xml == nullptr || xml->getTagName() != ids::stateType)
        return false;

    setExtraValue (*xml, ids::presetName, record.name);
    setExtraValue (*xml, ids::presetNote, record.note);
    setExtraValue (*xml, ids::presetTags, joinTags (record.tags));
    return writePresetXml (file, *xml);
}

// Leaves exactly one extra with this id: the first keeps its place and takes the value, the rest
// are deleted. A leftover duplicate would win on the next load, because readPresetFile lets the
// last one count.
void setExtraValue (juce::XmlElement& root, const juce::String& id, const juce::String& value)
{
    juce::XmlElement* first = nullptr;
    juce::Array<juce::XmlElement*> later;

    for (auto* child : root.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (ids::extraType) || child->getStringAttribute ("id") != id)
            continue;

        if (first == nullptr)
            first = child;
        else
            later.add (child);
    }

    // Removal waits until the loop above is done, since deleting a child during the walk would
    // break the iterator standing on it.
    for (auto* child : later)
        root.removeChildElement (child, true);

    if (first != nullptr)
        first->setAttribute ("value", value);
    else
        appendExtra (root, id, value);
}

// Writes the value snapped to the range's steps, with just the decimals those steps need. With
// start 0.5 and interval 0.25, 1.2 snaps to 1.25; the places are 1 and 2, so two are used and the
// text is "1.25". A range without an interval gets up to six decimals, trimmed.
juce::String formatParameterValue (const juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();

    if (range.interval <= 0.0f)
        return formatDecimalTrimmed (value);

    const double v = range.snapToLegalValue (value);
    const double interval = range.interval;
    const double start = range.start;

    const auto intervalPlaces = interval < 1.0e-12 ? 0 : decimalPlaces (interval);
    // decimalPlaces answers -1 for zero, so without this test each range starting at 0 would fall
    // back to the trimmed form.
    const auto startPlaces = std::abs (start) < 1.0e-12 ? 0 : decimalPlaces (start);

    if (intervalPlaces < 0 || startPlaces < 0)
        return formatDecimalTrimmed (v);

    // Legal values are the start plus whole intervals, so the larger of the two counts can write
    // them all.
    const auto places = juce::jmax (intervalPlaces, startPlaces);
    const auto scale = std::pow (10.0, places);
    auto t = std::round (v * scale) / scale;

    if (std::abs (t) < 0.5 / scale)
        t = 0.0; // no "-0"

    if (places == 0)
        return juce::String ((juce::int64) t);

    return juce::String (t, places);
}

juce::String formatDecimalTrimmed (double value)
{
    auto a = std::round (value * 1.0e6) / 1.0e6;

    // Rounding a tiny negative gives -0.0, which would print with a minus sign.
    if (std::abs (a) < 5.0e-7)
        a = 0.0;

    auto text = juce::String (a, 6);

    // Zeros go first and the point second: "100.000000" becomes "100." and then "100". Trimming
    // both in one call would eat on into the whole part and leave "1".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text;
}

const ExtraSpec* findExtraSpec (const juce::String& id)
{
    for (const auto& spec : kExtraSpecs)
        if (id == spec.id)
            return &spec;

    return nullptr;
}

// Answers 1 for the wide layout, 0 for the narrow one and -1 for text that is neither code.
int parsePlotterSwitchValue (const juce::String& text)
{
    const auto t = text.trim();

    // getDoubleValue ignores what follows a number and gives 0 for text without one, so the form
    // is checked first.
    if (t.isEmpty() || ! isNumberText (t))
        return -1;

    const auto value = t.getDoubleValue();

    if (! std::isfinite (value) || value != std::floor (value))
        return -1;

    // Compared as doubles before the cast to int below, which would be undefined for a number like
    // 1e300.
    if (value != (double) narrowLayoutCode && value != (double) wideLayoutCode)
        return -1;

    return decodeLayout ((int) value) == WindowLayout::wide ? 1 : 0;
}

juce::String mapLegacyParameterId (const juce::String& storedId)
{
    // Old parameter id -> current id. No parameter has been renamed so far.
    static const std::map<juce::String, juce::String> aliases;

    // Looked up once and not followed further, so an entry has to name the current id directly,
    // never another old one.
    if (const auto it = aliases.find (storedId); it != aliases.end())
        return it->second;

    return storedId;
}

// Reads an attribute of the element itself, with 0 for a missing or negative one. storePresetFile
// writes its version code as an extra child, which this does not look at.
int readVersionCode (const juce::XmlElement& element)
{
    if (! element.hasAttribute (ids::versionCode))
        return 0;

    return juce::jmax (0, element.getIntAttribute (ids::versionCode));
}

void upgradeStateFromVersion (std::map<juce::String, float>&, int)
{
}

void upgradeTreeFromVersion (juce::XmlElement&, int)
{
}
} // namespace t618::bank

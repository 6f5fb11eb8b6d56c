/*
 * Checks the texts typed about a preset, cleans text for display, marks names and notes with a
 * role, and builds and recognises temporary file names. A validator returns an objection, or an
 * empty text to accept. The parts lean on one another: a typed tag list is split by parseTagList
 * before its tags are judged, and the name check refuses what isTemporaryFileName recognises, so a
 * change to one side reaches the other. The role functions strip old markings before adding one,
 * so applying them repeatedly does not pile up roles.
 */
#include "bank/PresetRules.h"

#include "bank/FolderEntries.h"
#include "model/Identifiers.h"

namespace t618::bank
{
namespace
{
// Entries must stay upper-case: they are compared exactly with a name already put in upper case.
const char* const kReservedNames[] = { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                       "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                       "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };

// Role numbers 1 to 4 index this table as role - 1, so 2 gives SIDE. Stripping looks for these
// exact words, so changing one leaves names and notes marked with the old word unrecognised.
const char* const kRoleWords[] = { "MID", "SIDE", "L", "R" };

// Built through CharPointer_UTF8 because juce::String expects plain ASCII from an ordinary char
// pointer.
const juce::String& roleSeparator()
{
    static const juce::String separator (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")); // blank, em dash, blank
    return separator;
}

const juce::StringArray& roleSuffixes()
{
    static const juce::StringArray suffixes = []
    {
        juce::StringArray list;
        for (auto* word : kRoleWords)
            list.add (roleSeparator() + word);
        return list;
    }();
    return suffixes;
}

// applyRoleToNote strips this text by literal comparison, so new wording would leave the old
// sentence in existing notes. Role 3 gives "Saved in L mode."; 0 or 5 gives an empty text.
juce::String roleSentence (int role)
{
    if (role < 1 || role > 4)
        return {};

    return juce::String ("Saved in ") + kRoleWords[role - 1] + " mode.";
}

bool hasControlCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() < 0x20)
            return true;

    return false;
}

bool isReservedDeviceName (const juce::String& upper)
{
    for (auto* reserved : kReservedNames)
        if (upper == reserved)
            return true;

    return false;
}

int utf8Size (juce::juce_wchar c)
{
    const auto v = (juce::uint32) c;
    return v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : 4;
}

// Line breaks and tabs count as hidden too, and they are dropped rather than replaced: "a", a line
// break and "b" come out as "ab".
bool isHiddenFromDisplay (juce::juce_wchar c)
{
    const auto v = (juce::uint32) c;
    return v <= 0x1f || (v >= 0x7f && v <= 0x9f) || v == 0x061c || v == 0x200e || v == 0x200f
           || (v >= 0x202a && v <= 0x202e) || (v >= 0x2066 && v <= 0x2069) || v == 0xfeff;
}

const juce::String kTemporaryMarker = "_temp";
constexpr int kTemporaryDigits = 16;        // the writer's random 64-bit number
constexpr int kLeftoverTemporaryDigits = 8; // the earlier writer's, without leading zeros

juce::String plural (int count)
{
    return count == 1 ? "" : "s";
}
} // namespace

int getMaxPresetNameBytes()
{
    return 242 - (int) ids::presetExtension.getNumBytesAsUTF8();
}

juce::String validatePresetName (const juce::String& name)
{
    const auto t = name.trim();

    if (t.isEmpty())
        return "the name is empty.";

    if (t.containsAnyOf ("/\\:*?\"<>|"))
        return "names cannot contain  / \\ : * ? \" < > |";

    const auto limit = getMaxPresetNameBytes();
    // Measured in bytes because the limit concerns the stored file name: 100 characters of two
    // bytes use up 200.
    if ((int) t.getNumBytesAsUTF8() > limit)
        return "that name is too long (the limit is " + juce::String (limit)
               + " bytes - accented or emoji characters cost 2-4 bytes each).";

    if (hasControlCharacter (t))
        return "names cannot contain control characters.";

    if (t.startsWithChar ('.'))
        return "a leading dot makes a hidden file the browser cannot show.";

    if (t.endsWithChar ('.'))
        return "names cannot end with a dot.";

    const auto upper = t.toUpperCase();
    // The second test catches a device name followed by an extension: "nul .old" becomes "NUL
    // .OLD", is cut at the first dot to "NUL ", and matches once trimmed.
    if (isReservedDeviceName (upper) || isReservedDeviceName (upper.upToFirstOccurrenceOf (".", false, false).trim()))
        return "that name is reserved on Windows.";

    // Such a file would be taken for a temporary file left behind and never listed.
    if (isTemporaryFileName (t))
        return "a name ending in _temp and eight hex digits (0-9, a-f) is reserved for temporary files.";

    return {};
}

juce::String validateTag (const juce::String& tag)
{
    const auto t = tag.trim();

    if (t.isEmpty())
        return "a tag cannot be empty.";

    if (t.containsChar (','))
        return "a tag cannot contain a comma - the comma is what separates one tag from the next.";

    if (hasControlCharacter (t))
        return "a tag cannot contain control characters.";

    if (t.startsWithChar ('#'))
        return "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", so a tag that "
               "started with one could never be searched for.";

    // Counted in characters, unlike the byte limit for names: a trimmed tag of 26 characters is
    // reported as 2 too long.
    const auto over = t.length() - kMaxTagLength;
    if (over > 0)
        return "that tag is " + juce::String (over) + " character" + plural (over) + " too long (the limit is "
               + juce::String (kMaxTagLength) + ").";

    return {};
}

juce::String validateTagList (const juce::String& typedTags)
{
    const auto tags = parseTagList (typedTags);

    // Checked before the loop, which also keeps the pairwise comparison below small. Empty pieces
    // are already gone, so "a,,b" counts as two tags and an empty text passes.
    if (tags.size() > kMaxTagsPerPreset)
        return "that is " + juce::String (tags.size()) + " tags; the limit is " + juce::String (kMaxTagsPerPreset)
               + ".";

    for (int i = 0; i < tags.size(); ++i)
    {
        const auto message = validateTag (tags[i]);
        if (message.isNotEmpty())
            return message;

        // Comparing with earlier tags only meets each pair once and lets the message name the
        // later spelling first.
        for (int earlier = 0; earlier < i; ++earlier)
            if (tags[i].equalsIgnoreCase (tags[earlier]))
                return "\"" + tags[i] + "\" and \"" + tags[earlier]
                       + "\" are the same tag (case does not make two). Remove one.";
    }

    return {};
}

juce::StringArray parseTagList (const juce::String& text)
{
    // One walk over the text: each piece is copied once, so a file of commas reads in linear time.
    juce::StringArray tags;
    auto start = text.getCharPointer();

    for (auto p = start;; ++p)
    {
        const auto c = *p;
        // The terminating zero ends a piece just as a comma does, so the last tag is added before
        // the loop stops. " warm, ,pad" gives "warm" and "pad".
        if (c != 0 && c != ',')
            continue;

        const auto piece = juce::String (start, p).trim();
        if (piece.isNotEmpty())
            tags.add (piece);

        if (c == 0)
            break;

        start = p + 1;
    }

    return tags;
}

juce::String joinTags (const juce::StringArray& tags)
{
    // Joining and splitting again trims the tags, drops empty ones and breaks up a tag that holds
    // a comma: "a,b" and " c " become "a, b, c".
    return parseTagList (tags.joinIntoString (",")).joinIntoString (", ");
}

juce::String describeDescriptionOverflow (const juce::String& description)
{
    // Blanks at either end do not count. A trimmed length of 203 is reported as 3 over, and
    // exactly 200 gives no message.
    const auto over = description.trim().length() - kDescriptionStripLength;

    if (over <= 0)
        return {};

    return "description is " + juce::String (over) + " character" + plural (over) + " over; the strip shows "
           + juce::String (kDescriptionStripLength) + ".";
}

juce::String sanitizeDisplayText (const juce::String& text)
{
    juce::Array<juce::juce_wchar> kept;
    kept.ensureStorageAllocated (text.length() + 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! isHiddenFromDisplay (c))
            kept.add (c);
    }

    // CharPointer_UTF32 has no length and reads up to a zero, so the terminator must be added
    // before the text is built.
    kept.add (0);
    const auto cleaned = juce::String (juce::CharPointer_UTF32 (kept.getRawDataPointer())).trim();

    if ((int) cleaned.getNumBytesAsUTF8() <= kMaxDisplayTextBytes)
        return cleaned;

    // The break skips the loop's ++chars, so chars ends as the number of whole characters that
    // fit. With three-byte characters, 341 take 1023 bytes; the next would reach 1026 and is left
    // out.
    int bytes = 0, chars = 0;
    for (auto p = cleaned.getCharPointer(); ! p.isEmpty(); ++chars)
    {
        bytes += utf8Size (p.getAndAdvance());
        if (bytes > kMaxDisplayTextBytes)
            break;
    }

    return cleaned.substring (0, chars);
}

namespace
{
/** The form of a temporary file name and where the preset name it was made from lies in it. */
struct TemporaryNameParts
{
    TemporaryName form = TemporaryName::none;
    // A half-open range for substring. The default 0 to 0 makes the stem of an ordinary name
    // empty.
    int stemStart = 0, stemEnd = 0;
};

TemporaryNameParts splitTemporaryFileName (const juce::String& name)
{
    // Read in place: a big folder asks this of every name it lists.
    const auto suffixStart = [&name] (int digits)
    {
        // The index where the marker would have to begin. "Lead_temp0123abcd" has 17 characters,
        // so 8 digits give 17 - 8 - 5 = 4, just after the stem.
        const auto at = name.length() - digits - kTemporaryMarker.length();
        if (at < 0)
            return -1;
        auto p = name.getCharPointer() + at;
        for (auto m = kTemporaryMarker.getCharPointer(); ! m.isEmpty();)
            if (p.getAndAdvance() != m.getAndAdvance())
                return -1;
        for (int i = 0; i < digits; ++i)
            if (const auto c = p.getAndAdvance(); ! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return -1;
        return at;
    };

    // The stem starts at 1 to leave out the leading dot. A name cannot fit both forms, since with
    // 16 digits the place where the 8-digit form expects "_" holds a digit.
    if (const auto at = suffixStart (kTemporaryDigits); name.startsWithChar ('.') && at >= 0)
        return { TemporaryName::current, 1, juce::jmax (1, at) };

    // Requires a stem: "_temp0123abcd" alone gives 0 here and counts as an ordinary name.
    if (const auto at = suffixStart (kLeftoverTemporaryDigits); at > 0)
        return { TemporaryName::leftover, 0, at };

    return {};
}
} // namespace

TemporaryName classifyTemporaryFileName (const juce::String& name)
{
    return splitTemporaryFileName (name).form;
}

juce::String getTemporaryFileStem (const juce::String& name)
{
    const auto parts = splitTemporaryFileName (name);
    return name.substring (parts.stemStart, parts.stemEnd);
}

bool isTemporaryFileName (const juce::String& name)
{
    return classifyTemporaryFileName (name) != TemporaryName::none;
}

juce::String makeTemporaryFileName (const juce::String& stem, juce::uint64 random)
{
    // The padding matters because splitTemporaryFileName expects exactly 16 digits. Stem "Lead"
    // with 0x1f gives ".Lead_temp000000000000001f"; without the zeros the name would not be
    // recognised again.
    return "." + stem + kTemporaryMarker
           + juce::String::toHexString ((juce::int64) random).paddedLeft ('0', kTemporaryDigits);
}

void countFolderContents (const juce::File& folder, int& presets, int& others)
{
    // Both counts are reset first, so a path that is no folder reports 0 and 0 instead of the
    // caller's old values.
    presets = 0;
    others = 0;

    if (! folder.isDirectory())
        return;

    int all = 0;
    const auto presetPattern = "*" + ids::presetExtension;

    // A link is one entry, never followed: a link to a big tree (or a loop of links)
    // would otherwise count everything it reaches, for as long as that takes.
    visitEntriesBelow (folder, LinkHandling::asEntries,
                       [&] (const FolderEntry& entry)
                       {
                           if (entry.isFolder)
                               return;
                           ++all;
                           // The match respects case, so a file whose extension is spelled with
                           // other capitals counts among the others.
                           if (entry.name.matchesWildcard (presetPattern, false))
                               ++presets;
                       });

    others = juce::jmax (0, all - presets);
}

juce::String getRoleSuffix (int role)
{
    if (role < 1 || role > 4)
        return {};

    return roleSeparator() + kRoleWords[role - 1];
}

juce::String applyRoleToName (const juce::String& name, bool appendRole, int role)
{
    // Only the end is trimmed here. The suffix begins with a blank, so trimming the front as well
    // would keep a name made of nothing but a suffix from matching.
    auto s = name.trimEnd();

    // Repeats until a pass finds no suffix, so stacked ones go too: "Lead — MID — L" loses " — L",
    // then " — MID", and with role 4 becomes "Lead — R".
    for (bool removed = true; removed;)
    {
        removed = false;

        for (const auto& suffix : roleSuffixes())
        {
            if (s.endsWith (suffix))
            {
                s = s.dropLastCharacters (suffix.length()).trimEnd();
                removed = true;
                break;
            }
        }
    }

    s = s.trim();

    // A name that was only suffixes stays empty rather than turning into a bare role. A role
    // outside 1 to 4 adds nothing, as getRoleSuffix returns an empty text.
    if (appendRole && role != 0 && s.isNotEmpty())
        return s + getRoleSuffix (role);

    return s;
}

juce::String applyRoleToNote (const juce::String& note, bool appendRole, int role)
{
    const auto trimmed = note.trim();

    // Leading role sentences are skipped by moving one position along the text and
    // the rest is copied once at the end, so a long run of sentences costs linear time.
    auto rest = trimmed.getCharPointer();

    for (bool removed = true; removed;)
    {
        removed = false;

        for (int r = 1; r <= 4; ++r)
        {
            const auto sentence = roleSentence (r);
            // rest points into trimmed, which must therefore outlive the loop and the copy after
            // it. With role 2, "Saved in L mode. Saved in MID mode. Warm" is reduced to "Warm" and
            // returned as "Saved in SIDE mode. Warm".
            if (rest.compareUpTo (sentence.getCharPointer(), sentence.length()) == 0)
            {
                rest += sentence.length();
                while (rest.isWhitespace())
                    ++rest;

                removed = true;
                break;
            }
        }
    }

    const juce::String s (rest);

    if (role == 0 || ! appendRole)
        return s;

    const auto sentence = roleSentence (role);
    if (sentence.isEmpty())
        return s;

    // An empty note gets the sentence alone, without a trailing blank.
    return s.isNotEmpty() ? sentence + " " + s : sentence;
}
} // namespace t618::bank

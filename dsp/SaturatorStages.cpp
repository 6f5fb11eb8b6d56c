/*
 * Shapes blocks of doubles with cubic and fold saturation units: in series, as two branches whose
 * difference is kept, and inside two stages that lower the signal, shape it and raise it again.
 * The parallel stage owns a quad and passes it the drives its own cell holds, so the level has to
 * be set before the quad's amount. Each of the two padded stages first asks its units whether they
 * rest or hold their drives, and if so does the work in one merged loop; otherwise pad, units and
 * restore run as separate passes. Ramps and fold trackers carry over from block to block, so
 * whichever path runs must leave them where the next block expects them.
 */
#include "dsp/SaturatorStages.h"

#include "dsp/BufferOps.h"
#include "dsp/SoundConstants.h"

#include <algorithm>
#include <cstring>

namespace t618::dsp
{
namespace
{
// Pad and restore are reciprocals, so a signal the cells leave alone comes back at its own level
// but for rounding; change one and the other has to follow.
constexpr double kVoicingPad = 0.12589254117941673;   // -18 dB
constexpr double kVoicingRestore = 7.943282347242815; // +18 dB
constexpr double kParallelPad = 0.07079457843841377;  // -23 dB
// +23 dB, the reciprocal of kParallelPad, which leaves kParallelReturn alone to set the level of
// the returned copy.
constexpr double kParallelRestore = 14.125375446227547;
constexpr double kParallelReturn = 0.0005623413251903491; // -65 dB

// The held pass runs the quad's chunks as the quad does.
static_assert (saturation::kHeldParallelLength == SaturatorQuad::chunkLength);
} // namespace

//==============================================================================
SaturatorPair::SaturatorPair (RateContext* rateContext)
    : context (rateContext),
      foldUnit (std::make_unique<SaturationUnit> (rateContext)),
      cubicUnit (std::make_unique<SaturationUnit> (rateContext))
{
}

// Leaves both drives at 0, so setParameters has to be called again after each prepare.
void SaturatorPair::prepare (const juce::dsp::ProcessSpec& spec)
{
    foldUnit->prepare (spec.sampleRate);
    cubicUnit->prepare (spec.sampleRate);
    // Both units are of one class; the mode is what makes this one the fold and the other the
    // cubic.
    foldUnit->setMode (1);
    cubicUnit->setMode (0);
    foldUnit->setSmootherCutoff (smootherCutoff);
    cubicUnit->setSmootherCutoff (smootherCutoff);
    foldUnit->setDrive (0.0f);
    cubicUnit->setDrive (0.0f);
}

void SaturatorPair::reset() noexcept
{
    cubicUnit->reset();
    foldUnit->reset();
}

void SaturatorPair::setParameters (float cubicDrive, float foldDrive)
{
    cubicUnit->setDrive (cubicDrive);
    foldUnit->setDrive (foldDrive);
}

void SaturatorPair::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    // An empty block leaves the units' ramps and trackers where they are.
    if (numSamples <= 0)
        return;

    // Each channel's units keep their own state, so unit-by-unit order gives the
    // same result as channel-by-channel order.
    runCubic (channels, numChannels, numSamples);
    foldUnit->processChannels (channels, numChannels, numSamples);
    applyGain (channels, numChannels, numSamples);
}

void SaturatorPair::runCubic (double* const* channels, int numChannels, int numSamples) noexcept
{
    cubicUnit->processChannels (channels, numChannels, numSamples);
}

void SaturatorPair::applyGain (double* const* channels, int numChannels, int numSamples) const noexcept
{
    // -0.1 dB is a factor of about 0.98855, worked out in float and widened for the double
    // samples.
    scaleChannels (channels, numChannels, numSamples, (double) gainFromDbFloat (gainDb));
}

//==============================================================================
SaturatorQuad::SaturatorQuad (RateContext* rateContext)
    : context (rateContext),
      referenceCubic (std::make_unique<SaturationUnit> (rateContext)),
      drivenCubic (std::make_unique<SaturationUnit> (rateContext)),
      referenceFold (std::make_unique<SaturationUnit> (rateContext)),
      drivenFold (std::make_unique<SaturationUnit> (rateContext))
{
}

// Puts the four drives at 0 but leaves outputGain as it was; setParameters sets both again.
void SaturatorQuad::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* unit : { referenceCubic.get(), drivenCubic.get(), referenceFold.get(), drivenFold.get() })
        unit->prepare (spec.sampleRate);

    referenceCubic->setMode (0);
    drivenCubic->setMode (0);
    referenceFold->setMode (1);
    drivenFold->setMode (1);

    for (auto* unit : { referenceCubic.get(), drivenCubic.get(), referenceFold.get(), drivenFold.get() })
    {
        // The member's cutoff is applied here, while setSmootherCutoff goes straight to the units
        // and leaves the member alone, so a cutoff set that way has to be set again after prepare.
        unit->setSmootherCutoff (smootherCutoff);
        unit->setDrive (0.0f);
    }
}

void SaturatorQuad::reset() noexcept
{
    for (auto* unit : { referenceCubic.get(), drivenCubic.get(), referenceFold.get(), drivenFold.get() })
        unit->reset();
}

void SaturatorQuad::setParameters (float amount, float cubicDrive, float foldDrive)
{
    // In dB: amount 1 drops 2.5 dB, a gain of about 0.75. From a drop of 100 dB (amount 40) the
    // gain is exactly 0.
    const float drop = 2.5f * amount;
    outputGain = drop < 100.0f ? std::pow (10.0f, -drop / 20.0f) : 0.0f;

    // The driven branch sits 0.22 x amount above the reference one.
    const auto raised = [amount] (float base) { return base + ((base + 0.22f) - base) * (150.0f * amount) / 150.0f; };

    // With amount 0.5 and a cubic drive of 0.1 the reference stays at 0.1 and the driven unit gets
    // 0.1 + 0.22 x 75 / 150 = 0.21. With amount 0 both branches get equal drives and the output
    // gain is 1.
    referenceCubic->setDrive (cubicDrive);
    referenceFold->setDrive (foldDrive);
    drivenCubic->setDrive (raised (cubicDrive));
    drivenFold->setDrive (raised (foldDrive));
}

void SaturatorQuad::setSmootherCutoff (float hz)
{
    for (auto* unit : { referenceCubic.get(), drivenCubic.get(), referenceFold.get(), drivenFold.get() })
        unit->setSmootherCutoff (hz);
}

void SaturatorQuad::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    // The branches of one channel depend only on that channel's input, so the
    // block is worked in short runs, both channels at a time.
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        // A block of 600 samples runs as 256, 256 and 88.
        const int len = std::min (chunkLength, numSamples - start);
        // Has to come first: it fills the branch copies and sets shapedChannels, drivenHeld and
        // referenceHeld, which the choice of fold steps below and finishChunk read.
        startChunk (channels, start, numChannels, len);
        // The branches are independent: both cubics ran first, so the folds' trackers
        // can step together. A branch startChunk found at rest has nothing to step.
        if (shapedChannels == 2 && drivenHeld > 0 && referenceHeld > 0)
            SaturationUnit::processFoldPair (*drivenFold, drivenPtrs, *referenceFold, referencePtrs, len);
        else
        {
            // Reached with one channel, or with just one branch shaping; each fold then runs by
            // itself on its own copy.
            if (drivenHeld > 0)
                drivenFold->processChannels (drivenPtrs, shapedChannels, len);
            if (referenceHeld > 0)
                referenceFold->processChannels (referencePtrs, shapedChannels, len);
        }
        // Takes numChannels, not shapedChannels, as channels past the second still need the output
        // gain.
        finishChunk (channels, start, numChannels, len);
    }
}

void SaturatorQuad::startChunk (const double* const* channels, int start, int numChannels, int numSamples) noexcept
{
    // The branch arrays hold chunkLength samples a channel, so a caller running the three steps
    // itself has to cut its blocks to that length.
    jassert (numSamples <= chunkLength);
    shapedChannels = std::min (numChannels, 2); // the units shape channels 0 and 1 only
    // A branch whose two units would each pass the chunk untouched equals the input:
    // it is not copied, and finishChunk reads the input in its place.
    const auto holds = [this] (SaturationUnit& cubic, SaturationUnit& fold)
    {
        // Both units must pass: if just one of them shapes, the branch is copied and goes through
        // both.
        const bool passes = cubic.passesUntouched (shapedChannels) && fold.passesUntouched (shapedChannels);
        return passes ? 0 : shapedChannels;
    };
    // Decided before the cubics run and kept for the whole chunk, so that the folds and
    // finishChunk agree on which copies are filled.
    drivenHeld = holds (*drivenCubic, *drivenFold);
    referenceHeld = holds (*referenceCubic, *referenceFold);
    // Channel by channel without a loop (at most two): a two-pass loop's exit is a
    // branch the predictor gets wrong once a block.
    const auto copyIn = [channels, start, numSamples] (double (*branch)[chunkLength], int held)
    {
        if (held > 0)
            std::copy (channels[0] + start, channels[0] + start + numSamples, branch[0]);
        if (held > 1)
            std::copy (channels[1] + start, channels[1] + start + numSamples, branch[1]);
    };
    copyIn (driven, drivenHeld);
    copyIn (reference, referenceHeld);
    // A branch at rest is given 0 channels here, as its array still holds an earlier chunk.
    drivenCubic->processChannels (drivenPtrs, drivenHeld, numSamples);
    referenceCubic->processChannels (referencePtrs, referenceHeld, numSamples);
}

// Writes into h as it goes, so h is complete only when this returns true. Both channels are asked
// about even for a mono block, since h carries two channels' drives and trackers.
inline bool SaturatorQuad::holdsDrivenBranch (saturation::HeldParallel& h) noexcept
{
    // The held pass has no reference branch: it subtracts the padded copy itself, which is right
    // only while both reference units leave their input as it is.
    if (! referenceCubic->passesUntouched (2) || ! referenceFold->passesUntouched (2))
        return false;
    if (! drivenCubic->heldDrives (h.cubic) || ! drivenFold->heldDrives (h.fold))
        return false;
    // The held pass runs the fold and its tracker on every channel it works, so a fold drive of
    // exactly 0 goes the general way. A cubic drive of 0 is fine: parallelHeld has a form without
    // the cubic.
    if (h.fold[0] == 0.0f || h.fold[1] == 0.0f)
        return false;
    // The states are worked on in h from here on; until keepDrivenTrackers hands them back, the
    // fold unit does not see the steps made.
    drivenFold->takeTrackers (h.trackerCoef, h.trackerState);
    h.branchGain = (double) outputGain;
    return true;
}

// For a caller that runs the folds itself, between startChunk and finishChunk. The pointer arrays
// are members aimed at the quad's own buffers, so they stay the same from chunk to chunk.
void SaturatorQuad::foldSteps (SaturationUnit*& drivenUnit, double* const*& drivenChannels,
                               SaturationUnit*& referenceUnit, double* const*& referenceChannels) noexcept
{
    drivenUnit = drivenFold.get();
    drivenChannels = drivenPtrs;
    referenceUnit = referenceFold.get();
    referenceChannels = referencePtrs;
}

// With driven 0.52, reference 0.50, input 0.50 and gain 0.75 a sample becomes (0.52 - 0.50 + 0.50)
// x 0.75 = 0.39.
void SaturatorQuad::finishChunk (double* const* channels, int start, int numChannels, int numSamples) const noexcept
{
    const double g = (double) outputGain;
    const auto& loops = VectorLoops::chosen();
    for (int c = 0; c < numChannels; ++c)
    {
        double* x = channels[c] + start;
        // A branch without a copy of this channel reads the input instead. If neither has one, the
        // difference is 0 and the channel just takes the gain, as happens for channels past the
        // second. The loop reads all its inputs for a sample before writing it, so x may stand in
        // for either branch.
        const double* dv = c < drivenHeld ? driven[c] : x;
        const double* rv = c < referenceHeld ? reference[c] : x;
        loops.addBranchDifference (x, dv, rv, numSamples, g);
    }
}

//==============================================================================
VoicingStage::VoicingStage (RateContext* rateContext)
    : context (rateContext), cell (rateContext), stagedCell (rateContext)
{
}

void VoicingStage::prepare (const juce::dsp::ProcessSpec& spec, float levelMin)
{
    // Set first, so that the cell is prepared with its lowest level already in place.
    setLevelMin (levelMin);
    prepare (spec);
}

void VoicingStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    cell.prepare (spec);
    cell.setVariant (true);
    stagedCell.prepare (spec);
}

void VoicingStage::reset() noexcept
{
    cell.reset();
    stagedCell.reset();
}

// Index 1 does nothing here: level and staged drive have the same indices as in
// ParallelDriveStage, where 1 is the quad's amount.
void VoicingStage::setParameter (int index, float value)
{
    if (index == levelIndex)
        setLevel (value);
    else if (index == stagedDriveIndex)
        setStagedDrive (value);
}

void VoicingStage::setVoicing (float v)
{
    constexpr float cLow = sound::kVoicingStagedDriveFloor;
    constexpr float cHigh = sound::kVoicingStagedDriveCeiling;
    setLevel (v);
    // A voicing of 50 lands halfway from floor to ceiling and 100 on the ceiling; 0 and below stay
    // on the floor. Nothing here limits a voicing above 100.
    setStagedDrive (v > 0.0f ? cLow + (cHigh - cLow) * v / 100.0f : cLow);
}

void VoicingStage::setSmootherCutoff (float hz)
{
    cell.setSmootherCutoff (hz);
    stagedCell.setSmootherCutoff (hz);
}

// For each channel in and out must be the same memory or not overlap at all, as the general path
// copies with memcpy.
void VoicingStage::processInto (const double* const* in, double* const* out, int numChannels, int n) noexcept
{
    // Where both cells pass but for the drive cell's held gain (at rest they do), the
    // pad, that gain and the restore take one pass.
    double cellGain = 1.0;
    if (n > 0 && stagedCell.passesUntouched (numChannels) && cell.scalesOnly (numChannels, cellGain))
    {
        // The three gains are passed separately rather than as one product, so each sample rounds
        // just as it would through separate passes and switching paths does not change the bits.
        VectorLoops::chosen().scaleThrice (out, in, numChannels, n, kVoicingPad, cellGain, kVoicingRestore);
        return;
    }

    for (int c = 0; c < numChannels; ++c)
        if (out[c] != in[c])
            std::memcpy (out[c], in[c], sizeof (double) * (size_t) std::max (n, 0));
    processCells (out, numChannels, n);
}

// Works in place: the block only wraps the channel pointers, so the cells write straight into
// them. Shaping depends on level, so the pad has to come before both cells and the restore after
// them.
void VoicingStage::processCells (double* const* channels, int numChannels, int n) noexcept
{
    const juce::dsp::AudioBlock<double> block (channels, (size_t) numChannels, (size_t) n);
    scaleChannels (channels, numChannels, n, kVoicingPad);
    cell.process (block);
    stagedCell.process (block);
    scaleChannels (channels, numChannels, n, kVoicingRestore);
}

//==============================================================================
ParallelDriveStage::ParallelDriveStage (RateContext* rateContext)
    : context (rateContext), cell (rateContext), stagedCell (rateContext), quad (rateContext)
{
}

void ParallelDriveStage::prepare (const juce::dsp::ProcessSpec& spec, float levelMin)
{
    setLevelMin (levelMin);
    prepare (spec);
}

// The quad comes out of this with its drives at 0, so setVoicing or setQuadAmount has to follow.
void ParallelDriveStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    cell.prepare (spec);
    cell.setVariant (false);
    stagedCell.prepare (spec);
    quad.prepare (spec);

    // Sized for the largest block announced, so that process can later shrink the copy within the
    // memory it already has.
    const int channels = (int) spec.numChannels, samples = (int) spec.maximumBlockSize;
    if (copy.getNumChannels() != channels || copy.getNumSamples() != samples)
        copy.setSize (channels, samples);
}

void ParallelDriveStage::reset() noexcept
{
    cell.reset();
    quad.reset();
    stagedCell.reset();
}

void ParallelDriveStage::setVoicing (float v)
{
    // The level goes first because setQuadAmount reads the cell's drives; the other way round the
    // quad would get those of the previous voicing.
    setLevel (v);
    // A voicing of -100 gives 0, 0 gives 0.5 and 100 gives 1.
    setQuadAmount ((v + 100.0f) / 200.0f);
}

void ParallelDriveStage::setQuadAmount (float amount)
{
    // Read once, at this call: a later setLevel does not reach the quad until the amount is set
    // again.
    const auto amounts = cell.getAmounts();
    quad.setParameters (amount, amounts.first, amounts.second);
}

void ParallelDriveStage::setParameter (int index, float value)
{
    if (index == levelIndex)
        setLevel (value);
    else if (index == quadAmountIndex)
        setQuadAmount (value);
    else if (index == stagedDriveIndex)
        setStagedDrive (value);
}

void ParallelDriveStage::setSmootherCutoff (float hz)
{
    cell.setSmootherCutoff (hz);
    quad.setSmootherCutoff (hz);
    stagedCell.setSmootherCutoff (hz);
}

void ParallelDriveStage::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels(), numSamples = buffer.getNumSamples();

    // The last argument keeps the existing allocation when it is large enough, so only a block
    // bigger than any before allocates here. Old contents need no keeping, as the copy is
    // rewritten on each path that uses it.
    if (copy.getNumChannels() != numChannels || copy.getNumSamples() != numSamples) [[unlikely]]
        copy.setSize (numChannels, numSamples, false, false, true);

    // A buffer flagged clear counts as silence, whatever its memory holds.
    if (buffer.hasBeenCleared()) [[unlikely]]
    {
        processSilence (buffer);
        return;
    }

    // The padded copy, taken in one pass; a drive cell that would only scale it by its
    // held gain (at rest it does) scales it in that pass.
    double cellGain = 1.0;
    const bool cellScalesOnly = numSamples > 0 && cell.scalesOnly (numChannels, cellGain);
    // One or two channels only, the most h can describe. If processHeld declines, the buffer is
    // still the untouched input and the general path starts from it.
    if (cellScalesOnly && (numChannels == 2 || numChannels == 1) && processHeld (buffer, cellGain))
        return;
    if (cellScalesOnly)
        VectorLoops::chosen().scaleThrice (copy.getArrayOfWritePointers(), buffer.getArrayOfReadPointers(), numChannels,
                                           numSamples, kParallelPad, cellGain, 1.0); // a product with 1 is exact
    else
        for (int c = 0; c < numChannels; ++c)
            copyScaled (copy.getWritePointer (c), buffer.getReadPointer (c), numSamples, kParallelPad);

    // When the cell only scales, its gain is already in the copy; running it too would apply that
    // gain twice.
    if (! cellScalesOnly)
        cell.process (copy);
    quad.process (copy);
    stagedCell.process (copy);

    // Restored and returned onto the input in one pass.
    double* const* copies = copy.getArrayOfWritePointers();
    // The buffer still holds the dry input here. An input of 1.0 that the units leave alone comes
    // back as 0.0708 x 14.125 x 0.000562, adding about 0.000562.
    for (int c = 0; c < numChannels; ++c)
        addScaledTwice (buffer.getWritePointer (c), copies[c], numSamples, kParallelRestore, kParallelReturn);
}

bool ParallelDriveStage::processHeld (juce::AudioBuffer<double>& buffer, double cellGain) noexcept
{
    saturation::HeldParallel h;
    // Both questions come before the first write to the buffer, so a false return leaves the block
    // whole for the general path. The staged cell adds its own units' drives to h.
    if (! quad.holdsDrivenBranch (h) || ! stagedCell.heldDrives (h))
        return false;
    h.pad = kParallelPad;
    h.cellGain = cellGain;
    h.restore = kParallelRestore;
    h.giveBack = kParallelReturn;
    // Chunk by chunk as the quad's units run them: a fold picks its sines per chunk.
    const auto& loops = VectorLoops::chosen();
    double* const* x = buffer.getArrayOfWritePointers();
    const int n = buffer.getNumSamples();
    const bool mono = buffer.getNumChannels() == 1;
    // h lives across the chunks, so each one picks up the trackers where the one before left them.
    for (int start = 0; start < n; start += saturation::kHeldParallelLength)
    {
        const int len = std::min (saturation::kHeldParallelLength, n - start);
        if (mono)
        {
            loops.parallelHeldMono (x[0] + start, len, h);
            continue;
        }
        double* chunk[2] = { x[0] + start, x[1] + start };
        loops.parallelHeld (chunk, len, h);
    }
    // Once, after the last chunk: without it the next block would start from the states this one
    // began with. After a mono block the second channel's state goes back as it was taken.
    quad.keepDrivenTrackers (h);
    return true;
}

void ParallelDriveStage::processSilence (juce::AudioBuffer<double>& buffer) noexcept
{
    // Silence pads to zeros, which the cells still run on: their ramps and trackers move.
    const int numChannels = buffer.getNumChannels(), numSamples = buffer.getNumSamples();
    // Cleared through the write pointers, which leaves the copy not flagged clear, whereas
    // AudioBuffer::clear would flag it.
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::clear (copy.getWritePointer (c), numSamples);

    cell.process (copy);
    quad.process (copy);
    stagedCell.process (copy);

    double* const* copies = copy.getArrayOfWritePointers();
    for (int c = 0; c < numChannels; ++c)
    {
        scaleSamples (copies[c], numSamples, kParallelRestore);
        scaleSamples (copies[c], numSamples, kParallelReturn);
        // Copied, not added: the dry part is silence, but the buffer's memory may hold anything.
        // What the units make of the zeros becomes the whole output.
        buffer.copyFrom (c, 0, copy, c, 0, numSamples);
    }
}
} // namespace t618::dsp

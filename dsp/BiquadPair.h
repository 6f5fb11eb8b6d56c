#pragma once

#include "dsp/DspCommon.h"

#include <cstdint>

namespace t618::dsp
{
/** Coefficients and state of one transposed direct form II biquad. */
struct BiquadRun
{
    double b0, b1, b2, a1, a2;
    double z1, z2;
};

/** One biquad over a buffer, in place. */
inline void biquadRun (BiquadRun& f, double* x, int n) noexcept
{
    const double b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2;
    double z1 = f.z1, z2 = f.z2;

    for (int i = 0; i < n; ++i)
    {
        const double in = x[i];
        const double y = b0 * in + z1;
        z1 = b1 * in - a1 * y + z2;
        z2 = b2 * in - a2 * y;
        x[i] = y;
    }

    f.z1 = z1;
    f.z2 = z2;
}

/** Normalised coefficients of one biquad (a0 = 1); the identity by default. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** The coefficients of one section of a stereo engine, each held as two lanes (0
    the left channel, 1 the right) so both channels run in one vector register.
    A plain aggregate: a plan holds many without setting them up. */
struct alignas (16) BiquadLanes
{
    double b0[2], b1[2], b2[2], a1[2], a2[2];

    void setSide (int side, const BiquadCoefficients& c) noexcept
    {
        b0[side] = c.b0;
        b1[side] = c.b1;
        b2[side] = c.b2;
        a1[side] = c.a1;
        a2[side] = c.a2;
    }

    BiquadCoefficients getSide (int side) const noexcept
    {
        return { b0[side], b1[side], b2[side], a1[side], a2[side] };
    }
};

/** One transposed direct form II section of a stereo engine: its lanes of
    coefficients and its two memories per lane. */
struct alignas (16) StereoBiquad
{
    BiquadLanes coefficients { { 1.0, 1.0 }, {}, {}, {}, {} }; // the identity
    double z1[2] {}, z2[2] {};

    void clear() noexcept { z1[0] = z1[1] = z2[0] = z2[1] = 0.0; }

    /** Memories near zero cleared on the first `lanes` lanes, each lane's two
        together (see flushSmallPair). */
    void flush (int lanes) noexcept
    {
        for (int l = 0; l < lanes; ++l)
            flushSmallPair (z1[l], z2[l]);
    }
};

/** Sections in series over one channel (right null: lane 0 only) or two, in
    place, sample by sample through the whole cascade, with the coefficients they
    hold: the sections' recursions overlap instead of waiting on one another, and
    each section rounds exactly as it would alone. Then the first `lanes` lanes of
    every memory are flushed (none for 0): a plan of a single span, without one. */
void runWholeSpan (StereoBiquad* const* sections, int count, double* left, double* right, int n, int lanes) noexcept;

/** The pieces of a run of one or more filter engines laid out before any sample is
    filtered: each span's length, the coefficients each section runs with there, and
    which sections' memories are flushed after it. The designs for a whole block are
    thus computed together, where their long chains of divisions and roots overlap,
    instead of each holding up the filter loop that needs it. */
class CascadePlan
{
public:
    static constexpr int maxSpans = 32;
    static constexpr int maxSections = 4;

    /** Sets the sections in series (at most maxSections) for the spans to come. */
    void setSections (StereoBiquad* const* sections, int count) noexcept;

    bool isFull() const noexcept { return numSpans == maxSpans; }
    int getNumSections() const noexcept { return numSections; }

    bool isEmpty() const noexcept { return numSpans == 0; }

    /** Lays out, in this empty plan, the sections of `front` then those of `back` (at
        most maxSections in all) in series over the samples both plans hold from
        their start, as many as this plan's spans take: a span wherever either plan's
        span ends, with the coefficients and flushes each has there. Takes those
        samples out of both plans (their designs run before), returns how many. Running
        this plan then filters them as front's run and back's after it would. */
    int join (CascadePlan& front, CascadePlan& back) noexcept;
    /** join, then run over the channel from x; where the kernels read both plans,
        without laying out this plan's coefficients. Returns the samples. */
    int runJoined (CascadePlan& front, CascadePlan& back, double* x) noexcept;
    /** join's usual case without the copy of this plan's coefficients: where `back`
        holds spans of the same lengths, runs this plan's sections then back's over
        the channel from x, span for span, and empties both. Returns the samples. */
    int runJoinedWith (CascadePlan& back, double* x) noexcept;
    /** Whether the two plans hold spans of the same lengths. */
    bool sameSpans (const CascadePlan& other) const noexcept;

    /** Where section k's coefficients for the span being laid out go: written now, or
        by a queued design before run(). A section not written keeps the coefficients
        it had in the span before. */
    BiquadLanes& coefficientsFor (int section) noexcept
    {
        written |= 1u << section;
        return spans[numSpans].coefficients[section];
    }

    /** Ends the span being laid out: n samples; the sections whose bit is set in
        flushMask are flushed after it. Only while the plan is not full. */
    void addSpan (int n, std::uint32_t flushMask) noexcept
    {
#if ! defined(NDEBUG)
        checkRoom();
#endif
        auto& span = spans[numSpans++];
        span.length = n;
        span.flushMask = flushMask;
        span.written = written;
        written = 0;
    }

    /** Filters the planned spans over the channels from `left` and `right` (null for
        one channel), `lanes` of each memory flushed, leaves every section with the
        coefficients of the last span, and empties the plan. */
    void run (double* left, double* right, int lanes) noexcept;

    /** A span as laid out: read by the one-channel kernels that run a whole plan. */
    struct Span
    {
        BiquadLanes coefficients[maxSections];
        int length;
        std::uint32_t flushMask, written;
    };

    /** For owners that lay out several spans at once: how many more the plan holds. */
    int room() const noexcept
    {
        return maxSpans - numSpans;
    }
    /** Lays out `count` spans ahead (at most room()) from the one being laid out on,
        each `length` samples but the last, `last`, with the sections of flushMask
        flushed after each; none of their sections written yet but those
        coefficientsFor gave for the first. Their coefficients are written through
        spanBack before the plan runs. */
    void addSpansAhead (int count, int length, int last, std::uint32_t flushMask) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            auto& span = spans[numSpans + i];
            span.length = length;
            span.flushMask = flushMask;
            span.written = 0;
        }
        spans[numSpans + count - 1].length = last;
        spans[numSpans].written = written;
        written = 0;
        numSpans += count;
    }
    /** The span `back` places before the end of the plan: a section's coefficients
        written there set its bit in `written`. */
    Span& spanBack (int back) noexcept
    {
        return spans[numSpans - back];
    }
    /** A whole plan over the channel from x, in place: each span's coefficients and
        flushes (of lane 0) in turn, the sections' memories taken and left in lane 0. */
    using MonoPlanKernel = void (*) (const Span* spans, int numSpans, StereoBiquad* const* sections,
                                     double* x) noexcept;
    /** A span of two plans run as one: its length, the span of each plan it lies
        in, and the sections flushed after it (the front plan's first). */
    struct JoinedSpan
    {
        int length, front, back;
        std::uint32_t flushMask;
    };
    /** Two plans of two sections each run as one of four over `joined` (null where
        both hold the same spans: span j of each): the first two sections'
        coefficients from `front`, the other two's from `back`. False, having done
        nothing, where a span is too short for the kernel (the caller then joins the
        plans itself). */
    using MonoJoinedPlanKernel = bool (*) (const Span* front, const Span* back, const JoinedSpan* joined, int numSpans,
                                           StereoBiquad* const* sections, double* x) noexcept;

private:
    /** Asserts that the plan has room for another span (debug builds: this header
        stays free of the framework, whose jassert lives in the .cpp). */
    void checkRoom() const noexcept;
    /** Gives span i the coefficients of the sections it did not write: those of the
        span before (of the sections themselves for the first). allSections has a bit
        for each section. */
    void completeSpan (int i, std::uint32_t allSections) noexcept;
    /** Leaves every section with the last span's coefficients and empties the plan. */
    void finishRun() noexcept;
    /** Takes the spans before span `taken` out of the plan, and `part` samples of
        that one (completed, its flush left for its end), the sections left with the
        coefficients of the last span taken from. */
    void dropFront (int taken, int part) noexcept;
    /** Where a walk over two plans' spans in step stopped: the samples and joined
        spans it took, and the span of each plan it reached with what is left of it. */
    struct JoinWalk
    {
        int samples = 0, count = 0, front = 0, frontLeft = 0, back = 0, backLeft = 0;
    };
    /** Walks the spans of front and back from their start, a span wherever either's
        ends, as many as a plan holds, completing each span it reaches, and calls
        onSpan (index, length, front span, back span, flushes) for each. */
    template <typename OnSpan>
    static JoinWalk walkJoined (CascadePlan& front, CascadePlan& back, OnSpan&& onSpan) noexcept;
    /** Takes what the walk took out of both plans. */
    static void dropWalked (CascadePlan& front, CascadePlan& back, const JoinWalk& walk) noexcept;
    /** Completes every span's coefficients and runs the whole plan over one channel
        in one call of `whole`. */
    void runWholeMono (double* x, MonoPlanKernel whole) noexcept;

    StereoBiquad* sections[maxSections] {};
    int numSections = 0;
    Span spans[maxSpans];
    // The spans held are those from firstSpan (past 0 only where a joined run took
    // the first ones) up to numSpans; spans are laid out only in an empty plan.
    int numSpans = 0, firstSpan = 0;
    std::uint32_t written = 0;
};
} // namespace t618::dsp

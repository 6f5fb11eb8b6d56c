#pragma once

// No framework header: the kernels' wider build includes it too.

namespace t618::dsp::transformer
{
/** What the recursions of one channel, or of a pair (lane c for channel c), carry
    from chunk to chunk: side chain (s1, s2, env), drive amplitude (amp), bell (z1,
    z2) and the residue's DC blocker (prevResidue, hp). The stages keep their
    channels in this form, so a block hands it to the kernels as it is. */
struct alignas (16) PairState
{
    double s1[2], s2[2], env[2], amp[2], z1[2], z2[2], prevResidue[2], hp[2];
};

/** The coefficients a chunk's recursions read: the side chain's band-pass (b1 is
    0), its envelope's attack and release, the drive's amplitude smoother and the
    residue's DC blocker. */
struct ChunkCoefficients
{
    double b0, b2, a1, a2, attack, release, amp, dc;
};

/** The channels a pair holds. */
constexpr int kPairLanes = 2;
} // namespace t618::dsp::transformer

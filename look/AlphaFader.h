#pragma once

namespace t618::gui
{
/** A level from 0 to 1 that a timer moves toward a target by a fixed step per tick,
    landing exactly on the target: the window's fades and blinks. The owner keeps the
    timer; this keeps the arithmetic in one place. */
class AlphaFader
{
public:
    constexpr AlphaFader (float upStep, float downStep, float startLevel) noexcept
        : up (upStep), down (downStep), level (startLevel), target (startLevel)
    {
    }

    /** Jumps to a level and stays there. */
    constexpr void setLevel (float newLevel) noexcept { level = target = newLevel; }
    /** Sets where the next steps go. */
    constexpr void fadeTo (float newTarget) noexcept { target = newTarget; }

    /** One tick toward the target; true once the level has arrived there. */
    constexpr bool step() noexcept
    {
        if (level > target)
            level = level - down <= target ? target : level - down;
        else if (level < target)
            level = level + up >= target ? target : level + up;
        return level == target;
    }

    /** One tick of a blink between 0 and 1: toward the target, turning back at either end. */
    constexpr void blink() noexcept
    {
        if (step())
            target = target > 0.5f ? 0.0f : 1.0f;
    }

    constexpr float getLevel() const noexcept { return level; }
    constexpr float getTarget() const noexcept { return target; }
    constexpr bool isFalling() const noexcept { return target < level; }

private:
    float up, down, level, target;
};
} // namespace t618::gui

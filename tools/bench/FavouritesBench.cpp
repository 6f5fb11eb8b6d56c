// Speed of the favourites list over 1k, 5k and 20k stars: reading it, asking
// whether a preset is starred, a star click (two saves of the settings file),
// removing and retargeting the stars under an unstarred folder, and the open
// Favorites view's re-read every 1.5 s when nothing changed. Every list operation
// must stay linear: 20k stars under 20 ms. Run them alone with
//   build/tools/t618_bench --benchmark_filter='BM_Favourites'

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/SettingsFile.h"
#include "browser/BankView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

using namespace t618;

namespace
{
/** A throwaway home (settings file) and bank while one benchmark runs; the
    environment and bank root are put back after it, so no benchmark of this
    program ever reads or writes the user's stars. */
class ScratchHome
{
public:
    ScratchHome() : oldHome (valueOf ("HOME")), oldData (valueOf ("XDG_DATA_HOME"))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        bank::resetBankRootForTests();
    }

    ~ScratchHome()
    {
        restore ("HOME", oldHome);
        restore ("XDG_DATA_HOME", oldData);
        bank::resetBankRootForTests();
        folder.deleteRecursively();
    }

private:
    static std::optional<std::string> valueOf (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    const std::optional<std::string> oldHome, oldData;
    const juce::File folder = juce::File::createTempFile ("t618-favourites-bench");
};

/** Star i of a list spread over folders of 50, as a user's list would be. */
juce::String starPath (int i)
{
    return "Folder " + juce::String (i / 50) + "/Preset " + juce::String (i) + ".T618Preset";
}

void storeStars (int count)
{
    bank::FavouritesList list;
    for (int i = 0; i < count; ++i)
        list.add (starPath (i));
    bank::writeFavourites (list);
}

juce::File bankFile (const juce::String& path)
{
    return juce::File (bank::getBankRoot().getFullPathName() + "/" + path);
}

void BM_FavouritesRead (benchmark::State& state)
{
    const ScratchHome home;
    storeStars ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (bank::readFavourites());
}
BENCHMARK (BM_FavouritesRead)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

void BM_FavouritesIsStarred (benchmark::State& state)
{
    const ScratchHome home;
    storeStars ((int) state.range (0));
    const auto last = bankFile (starPath ((int) state.range (0) - 1));
    for (auto _ : state)
        benchmark::DoNotOptimize (bank::isInFavourites (last));
}
BENCHMARK (BM_FavouritesIsStarred)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** One star click (starring and unstarring in turn), saved at once. */
void BM_FavouritesToggle (benchmark::State& state)
{
    const ScratchHome home;
    storeStars ((int) state.range (0));
    const auto fresh = bankFile ("Fresh.T618Preset");
    juce::String error;
    for (auto _ : state)
        bank::toggleFavourite (fresh, error);
}
BENCHMARK (BM_FavouritesToggle)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** A trashed folder holding no star: every entry is looked at, nothing is saved. */
void BM_FavouritesRemoveUnder (benchmark::State& state)
{
    const ScratchHome home;
    storeStars ((int) state.range (0));
    const auto folder = bankFile ("Unstarred");
    juce::String error;
    for (auto _ : state)
        benchmark::DoNotOptimize (bank::removeFavouritesUnder (folder, error));
}
BENCHMARK (BM_FavouritesRemoveUnder)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** A moved folder holding no star: every entry is looked at, nothing is saved. */
void BM_FavouritesRetarget (benchmark::State& state)
{
    const ScratchHome home;
    storeStars ((int) state.range (0));
    const auto from = bankFile ("Unstarred");
    const auto to = bankFile ("Elsewhere");
    juce::String error;
    for (auto _ : state)
        benchmark::DoNotOptimize (bank::retargetFavourites (from, to, error));
}
BENCHMARK (BM_FavouritesRetarget)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

/** The open Favorites view's re-read (every sixth tick of the browser's timer)
    when no star changed since the last one. */
void BM_FavouritesViewReread (benchmark::State& state)
{
    const ScratchHome home;
    storeStars ((int) state.range (0));
    gui::BankView view (gui::BankView::View::favourites);
    view.readFavourites();
    for (auto _ : state)
        benchmark::DoNotOptimize (view.readFavourites());
}
BENCHMARK (BM_FavouritesViewReread)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);
} // namespace

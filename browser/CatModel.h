#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
class BrowserLists;

/** The folder list's rows: Favorites, Search, then every folder of the bank, the
    bank root first. It hands everything to the lists that own it. */
class CatModel : public juce::ListBoxModel
{
public:
    static constexpr int favouritesRow = 0;
    static constexpr int searchRow = 1;
    static constexpr int firstFolderRow = 2;

    explicit CatModel (BrowserLists& lists) : owner (lists) {}

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

private:
    BrowserLists& owner;
};
} // namespace t618::gui

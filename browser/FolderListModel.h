#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** The folder list's rows: Favorites, Search, then every folder of the bank, the
    bank root first. It hands everything to the owner of the rows. */
class FolderListModel : public juce::ListBoxModel
{
public:
    static constexpr int favouritesRow = 0;
    static constexpr int searchRow = 1;
    static constexpr int firstFolderRow = 2;

    /** What the folder list asks of the owner of its rows (the browser's lists). */
    class FolderRows
    {
    public:
        virtual ~FolderRows() = default;
        virtual int getNumFolderRows() const = 0;
        virtual void paintFolderRow (int row, juce::Graphics& g, int width, int height, bool selected) = 0;
        virtual void folderRowClicked (int row, const juce::MouseEvent& e) = 0;
        virtual void folderBackgroundClicked (const juce::MouseEvent& e) = 0;
        virtual juce::var getFolderDragDescription (const juce::SparseSet<int>& rows) = 0;
    };

    explicit FolderListModel (FolderRows& rows) : owner (rows) {}

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

private:
    FolderRows& owner;
};
} // namespace t618::gui

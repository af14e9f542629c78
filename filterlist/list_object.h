// The entries of the filter list. Every line between "<input>" and "<output>"
// is one entry holding the parameters of one processing step; the two fixed
// lines are plain TListObject entries titled by their caption.
//
// An entry
// - gives the title of its line (title);
// - builds its filter stage in front of the stage that is to follow
//   (add_filter), in the run's text encoding where the stage reads
//   characters; the stage copies what it needs, so a chain never refers back
//   to the entries and the list may change while a run goes on. An entry whose
//   parameters make no stage returns the following stage unchanged;
// - writes and reads its values as one property of a filter list file
//   (writeData, readData, under className and propertyName);
// - shows its values in its editor panel (objectToPanel: fill, enable, bring
//   to the front), takes them back and remembers them as the defaults for new
//   entries (panelToObject, which leaves the panel disabled), and tells
//   whether the panel differs from its values (hasChanged, false while the
//   entry itself is filling the panel).
//
// Entries have three kinds of constructor: blank (what a file reader fills),
// defaults (the values last committed, read from the settings store; what the
// menu commands use) and value (the command line). Fields are public because
// the command line sets them on blank entries. Everything here runs on the
// window thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "filterlist/build_context.h"
#include "filterlist/editor_panels.h"
#include "filterlist/property_stream.h"
#include "filters/filter.h"
#include "settings/settings_store.h"

namespace sieveworks {

class SettingsBatch;

class TListObject {
  public:
    TListObject() = default;
    explicit TListObject(std::string caption) : caption(std::move(caption)) {}
    virtual ~TListObject() = default;

    virtual void panelToObject(EditorPanels& panels, const SettingsStore& store);
    virtual void objectToPanel(EditorPanels& panels);
    virtual std::string title() const;
    virtual std::unique_ptr<TFilter> add_filter(std::unique_ptr<TFilter> next,
                                                const BuildContext& context) const;
    virtual void writeData(PropertyWriter& writer) const;
    virtual void readData(PropertyReader& reader, int fileVersion);
    virtual bool hasChanged(const EditorPanels& panels) const;

    // The record's class name and property name in a filter list file.
    virtual std::string_view className() const { return "TListObject"; }
    virtual std::string_view propertyName() const { return "ListObject"; }

    // Whether the store can be read and written. A store that does not exist
    // yet counts as usable: the first write creates it, and merely asking
    // must not create it (its absence marks the program's first start).
    static bool start_reg(const SettingsStore& store);
    // The same for the store of an open batch, from the batch's one read.
    static bool start_reg(SettingsBatch& batch);

    std::string caption;
    bool shownInPanel = false;
    bool updatingPanel = false;

  protected:
    // Copying is for the concrete classes only, so an entry is never sliced.
    TListObject(const TListObject&) = default;
    TListObject& operator=(const TListObject&) = default;

    // Holds updatingPanel set while a panel is filled, and clears it on every
    // way out: a flag left set would silence hasChanged for good.
    class PanelFilling {
      public:
        explicit PanelFilling(TListObject& entry) : entry_(entry) { entry_.updatingPanel = true; }
        ~PanelFilling() { entry_.updatingPanel = false; }
        PanelFilling(const PanelFilling&) = delete;
        PanelFilling& operator=(const PanelFilling&) = delete;

      private:
        TListObject& entry_;
    };

    static void presentPanel(EditorPanels& panels, Panel panel);
};

// A blank entry of the class a filter list file names: one of the eight entry
// classes, matched exactly. Any other name (TVersion and TFilterList
// included, which hold no entry) gives null.
std::unique_ptr<TListObject> makeBlankEntry(std::string_view className);

}  // namespace sieveworks

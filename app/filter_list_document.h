// The filter list as a document: the File menu's New, Open, Insert, Save and
// Save as, and the window's saveFilterList and loadFilterList over the file
// functions of filterlist/filter_list_file.h.
//
// loadFilterList inserts a file's entries, in file order, before the selected
// line (line 1 when "<input>" or no line is selected, so nothing ever goes
// above "<input>") and leaves the list unchanged; a file that cannot be read
// adds nothing, is reported through logError and resets the list. Either way
// the selected entry is shown afterwards. saveFilterList answers whether the
// file was written and shows the failure in an error box otherwise; the
// changed flag is the commands' business. Both commit the panel first, so a
// pending edit is saved and kept.
//
// New and Open ask nothing about unsaved changes; New asks before it clears
// the filters and the files.
#pragma once

#include <string>

#include "app/file_list_model.h"
#include "app/filter_list_model.h"
#include "app/filter_list_page.h"
#include "app/reporting.h"
#include "app/window_state.h"

namespace sieveworks {

// dialogsToFilterList's setup with the given title. The window's open dialog
// takes several files wherever it is used; the filter list commands open the
// first.
FileDialogSetup filterListDialog(std::string title, bool allowMultiple);

class FilterListDocument {
  public:
    FilterListDocument(FilterListModel& list, FilterListPage& page, FileListModel& files,
                       WindowState& state, Reporting& reporting, MessageBoxes& boxes,
                       FileDialogs& dialogs, PageHost& host)
        : list_(list),
          page_(page),
          files_(files),
          state_(state),
          reporting_(reporting),
          boxes_(boxes),
          dialogs_(dialogs),
          host_(host) {}

    bool saveFilterList(const std::string& fileName);
    void loadFilterList(const std::string& fileName);

    void New1Click();
    void Loadfilterlist1Click();
    void Insertfilterlist1Click();
    void Savefilterlist1Click();
    void SaveAs1Click();

  private:
    FilterListModel& list_;
    FilterListPage& page_;
    FileListModel& files_;
    WindowState& state_;
    Reporting& reporting_;
    MessageBoxes& boxes_;
    FileDialogs& dialogs_;
    PageHost& host_;
};

}  // namespace sieveworks

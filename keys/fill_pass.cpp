/*
 * Counts the rows without an id to scale the progress bar, then reads them one by one and updates
 * the table from each row's two key texts. One data set serves both queries in turn, so it is
 * closed before its text changes. The final message also appears when there was nothing to fill.
 */
#include "keys/fill_pass.h"

#include <cstdint>
#include <string>

#include "keys/key_codes.h"

namespace keys {
namespace {

constexpr const char* kCountQuery = "SELECT count(uid) FROM fb_key where id is null";
// UpdateCurrentRow reads these columns by position: inhex is field 0 and acky is field 1.
constexpr const char* kRowSelection = "SELECT inhex,acky FROM fb_key WHERE id is null";
constexpr const char* kUpdateStatement = "UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex";
constexpr const char* kDoneMessage = "Выполнено!";

std::int32_t CountRowsToFill(db::DataSet& ds) {
    // The data set may still be open from a pass that ended in an error.
    ds.Close();
    ds.SetSelectSQL(kCountQuery);
    ds.Open();
    std::int32_t count = 0;
    if (!ds.Eof()) {
        count = ds.Fields(0).AsInteger();
    }
    ds.Close();
    return count;
}

// Writes id and cid of every row that shares the current row's inhex, and commits.
void UpdateCurrentRow(db::DataSet& ds, db::Query& update) {
    // Setting the text anew discards the prepared form, so every row is prepared again.
    update.ClearSQL();
    update.SetSQL(kUpdateStatement);
    // The text is read as hexadecimal: "1F" gives 31.
    update.ParamByName("id").SetAsInt64(HexToInt64(ds.Fields(0).AsString()));
    const std::string acky = ds.Fields(1).AsString();
    // The text "1-2" becomes "01" and "0002", and hexadecimal 010002 gives 65538.
    update.ParamByName("cid").SetAsInt64(acky.empty() ? 0 : AckyToInt64(acky));
    update.ParamByName("inhex").SetAsString(ds.Fields(0).AsString());
    update.ExecQuery();
    update.Close();
}

}  // namespace

void RunFillPass(const FillPassParts& parts) {
    const std::int32_t count = CountRowsToFill(parts.ds);
    if (count > 0) {
        parts.ProgressBar1.SetMax(count);
        parts.ProgressBar1.SetPosition(0);
        parts.ds.SetSelectSQL(kRowSelection);
        parts.ds.Open();
        while (!parts.ds.Eof()) {
            UpdateCurrentRow(parts.ds, parts.pFIBQuery13);
            parts.ProgressBar1.SetPosition(parts.ProgressBar1.Position() + 1);
            parts.application.ProcessMessages();
            parts.ds.Next();
        }
        parts.ds.Close();
    }
    parts.application.ShowMessageBox(kDoneMessage, "", ui::MessageIcon::None);
}

}  // namespace keys

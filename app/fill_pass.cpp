#include "app/fill_pass.h"

#include <cstdint>
#include <string>

#include "app/system_texts.h"
#include "keys/key_codes.h"

namespace app {
namespace {

std::int32_t CountRowsToFill(db::Cursor& rows) {
    // The cursor's text can change only while it is closed.
    rows.Close();
    rows.SetSelectSQL(texts::kCountQuery);
    rows.Open();
    std::int32_t count = 0;
    if (!rows.Eof()) {
        count = rows.Fields(0).AsInteger();
    }
    rows.Close();
    return count;
}

// Writes id and cid of every row that shares the current row's inhex, and commits. The update
// returns no rows, so nothing of it needs closing afterwards.
void UpdateCurrentRow(db::Cursor& rows, db::UpdateStatement& update) {
    // Setting the text anew discards the prepared form, so every row is prepared again.
    update.ClearSQL();
    update.SetSQL(texts::kUpdateStatement);
    const std::string inhex = rows.Fields(0).AsString();
    const std::string acky = rows.Fields(1).AsString();
    update.ParamByName("id").SetAsInt64(HexToInt64(inhex));
    update.ParamByName("cid").SetAsInt64(acky.empty() ? 0 : AckyToInt64(acky));
    update.ParamByName("inhex").SetAsString(inhex);
    update.ExecQuery();
}

}  // namespace

void FillKeyTable(db::Cursor& rows, db::UpdateStatement& update, FillProgress& progress) {
    const std::int32_t count = CountRowsToFill(rows);
    if (count <= 0) {
        return;
    }
    progress.Start(count);
    rows.SetSelectSQL(texts::kRowSelection);
    rows.Open();
    while (!rows.Eof()) {
        UpdateCurrentRow(rows, update);
        progress.RowDone();
        if (progress.StopRequested()) {
            break;
        }
        rows.Next();
    }
    rows.Close();
}

}  // namespace app

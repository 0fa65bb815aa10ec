#include "app/fill_pass.h"

#include <cstdint>
#include <string>

#include "app/fixed_names.h"
#include "keys/key_codes.h"

namespace app {
namespace {

std::int32_t CountRowsToFill(db::Cursor& rows) {
    // The cursor's text can change only while it is closed.
    rows.Close();
    rows.SetQuery(names::kCountQuery);
    rows.Open();
    std::int32_t count = 0;
    if (!rows.AtEnd()) {
        count = rows.Column(0).AsInteger();
    }
    rows.Close();
    return count;
}

// Writes id and cid of every row that shares the current row's inhex, and commits. The update
// returns no rows, so nothing of it needs closing afterwards.
void UpdateCurrentRow(db::Cursor& rows, db::UpdateStatement& update) {
    // Setting the text anew discards the prepared form, so every row is prepared again.
    update.SetText(names::kUpdateStatement);
    const std::string inhex = rows.Column(0).AsString();
    const std::string acky = rows.Column(1).AsString();
    update.Parameter("id").SetAsInt64(keys::HexToInt64(inhex));
    update.Parameter("cid").SetAsInt64(acky.empty() ? 0 : keys::AckyToInt64(acky));
    update.Parameter("inhex").SetAsString(inhex);
    update.Execute();
}

}  // namespace

void FillKeyTable(db::Cursor& rows, db::UpdateStatement& update, FillProgress& progress) {
    const std::int32_t count = CountRowsToFill(rows);
    if (count <= 0) {
        return;
    }
    progress.RowsCounted(count);
    rows.SetQuery(names::kRowSelection);
    rows.Open();
    while (!rows.AtEnd()) {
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

#pragma once

// The key table fill pass: fills id and cid of every fb_key row whose id is null, one committed
// update per row, telling its progress as it goes; it can be stopped between two rows. It catches
// no error: a failure leaves the pass where it happened, with the rows done so far committed.
// The caller reports the end.
//
//   app::FillKeyTable(rows, update, progress);
//   application.ShowMessageBox(texts::kDone, "", ui::MessageIcon::None);

#include "db/database.h"

namespace app {

// What the pass tells of its progress.
class FillProgress {
  public:
    virtual ~FillProgress() = default;

    // Before the first row: how many rows lacking id have a uid (the rows delivered may be more
    // or fewer). Not told when that count is 0 or less, and then no row is updated.
    virtual void RowsCounted(int counted_rows) = 0;
    // After each row's update has been committed.
    virtual void RowDone() = 0;
    // Asked after each row: true ends the pass there, before the next row is read, with the
    // rows done so far committed; the rows left keep their null id for a later run. A progress
    // that is never stopped need not say so.
    virtual bool StopRequested() { return false; }
};

// `rows` counts and reads in the read transaction; `update` writes, each execution committed on
// its own.
void FillKeyTable(db::Cursor& rows, db::UpdateStatement& update, FillProgress& progress);

}  // namespace app

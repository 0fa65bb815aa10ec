#pragma once

// The key table fill pass: fills id and cid of every fb_key row whose id is null, one committed
// update per row, showing its progress, and ends with the message "Выполнено!". It catches no
// error: a failure leaves the pass where it happened, with the rows done so far committed.
//
//   keys::RunFillPass({window.rows, window.update, ProgressBar1, application});

#include "db/database.h"
#include "ui/application.h"
#include "ui/progress_bar.h"

namespace keys {

struct FillPassParts {
    db::Cursor& rows;             // counts and reads in the read transaction
    db::UpdateStatement& update;  // writes, each execution committed on its own
    ui::ProgressBar& ProgressBar1;
    ui::Application& application;
};

void RunFillPass(const FillPassParts& parts);

}  // namespace keys

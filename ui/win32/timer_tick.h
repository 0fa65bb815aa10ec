#pragma once

#include <windows.h>

namespace ui {

class NativeTimer;

// What the form's window procedure needs of its timers: the id its WM_TIMER carries, the tick's
// delivery, and the news that the form is going first.
UINT_PTR TimerId(const NativeTimer& timer);
void DeliverTick(NativeTimer& timer);
void DetachFromForm(NativeTimer& timer);

}  // namespace ui

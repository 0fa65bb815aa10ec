#pragma once

#include <QWidget>
#include <functional>

#include "ui/application.h"
#include "ui/form.h"

class QCloseEvent;

namespace ui {

// The top-level window of a Form.
class FormWidget final : public QWidget {
  public:
    explicit FormWidget(Application& application);

  protected:
    // A close is the application's end request; the window stays until the loop has ended.
    void closeEvent(QCloseEvent* event) override;

  private:
    Application& application_;
};

struct Form::Impl {
    explicit Impl(Application& owner) : application(owner), widget(owner) {}

    Application& application;
    FormWidget widget;
    bool centred = false;
    std::function<void()> on_show;
};

}  // namespace ui

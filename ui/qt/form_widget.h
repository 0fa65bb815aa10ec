#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"

class QCloseEvent;
class QResizeEvent;

namespace ui {

// The top-level window of a Form.
class FormWidget final : public QWidget {
  public:
    explicit FormWidget(Application& application);

    // Controls that follow the client size when it changes.
    void AddControl(NativeControl* control);
    void RemoveControl(NativeControl* control);
    void RealignControls();

  protected:
    // A close is the application's end request; the window stays until the loop has ended.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Application& application_;
    std::vector<NativeControl*> controls_;
};

struct Form::Impl {
    explicit Impl(Application& owner) : application(owner), widget(owner) {}

    Application& application;
    FormWidget widget;
    Color color;
    bool centred = false;
    std::function<void()> onShow;
};

}  // namespace ui

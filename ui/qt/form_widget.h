#pragma once

#include <QWidget>

#include "ui/backend.h"
#include "ui/form.h"

class QCloseEvent;

namespace ui {

// The top-level window of a Form.
class FormWidget final : public QWidget {
  public:
    explicit FormWidget(Form& form);

  protected:
    // A close is the application's end request; the window stays until the loop has ended.
    void closeEvent(QCloseEvent* event) override;

  private:
    Form& form_;
};

// The form's window of its native object.
FormWidget& WidgetOf(const Form& form);

}  // namespace ui

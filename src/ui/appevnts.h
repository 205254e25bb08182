// The application events component: a window's own handler of the application's exceptions.
#pragma once

#include "ui/forms.h"

namespace ui {

// Registers with the application while it lives; see TApplication::HandleException.
class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* owner);
  ~TApplicationEvents() override;

  TExceptionEvent OnException;
  // Called from OnException: the exception goes to no further TApplicationEvents.
  void CancelDispatch();
};

}  // namespace ui

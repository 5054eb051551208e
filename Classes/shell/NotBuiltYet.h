#pragma once
// Stand-ins for the screens of subsystems that are not built yet: each says so on screen (a centred
// label) and in the log, under the class name the rest of the application uses.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/ViewController.h"

namespace zarn {

// Logs "***<className>: <what> is not built yet".
void logNotBuiltYet(std::string_view className, std::string_view what);

class NotBuiltYetViewController : public ui::ViewController {
public:
  explicit NotBuiltYetViewController(std::string className);
  const std::string& className() const { return className_; }
  // "<className> is not built yet."
  std::string notice() const;
  void loadView() override;
  void viewDidLoad() override;

private:
  std::string className_;
};

}  // namespace zarn

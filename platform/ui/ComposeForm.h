#pragma once
// What the system's composers and sheets share: a bar along the top with a button at each end and
// a title between them, and under it the form: one-line fields each named by the label beside it
// (the finder reaches a field by that name, its accessibility label), and the editable body under
// them. Every view stretches with the sheet's width.
//
// The form scrolls, and keeps the field being edited above the keyboard: when the keyboard comes
// up, when another field starts editing and when the sheet turns, the form makes room for what the
// keyboard covers and scrolls the field into what shows (its top, when it is taller than that).
//
//   auto bar = ui::compose::addBar(*view(), item);
//   auto form = ui::compose::addForm(*view(), bar->frame().maxY());
//   auto to = ui::compose::addLabelledField(*form, 0, "To:", "To", "");

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class AlertViewDelegate;
class BarButtonItem;
class Label;
class NavigationBar;
class NavigationItem;
class TextField;
class View;
class ViewController;

namespace compose {

// One row of the form is this high.
inline constexpr double kRowHeight = 44;

// The form under the bar: it scrolls the field being edited above the keyboard (see above).
class Form : public ScrollView {
public:
  explicit Form(Rect frame);
  // Starts following the keyboard and the sheet's turns (once the form has a shared owner).
  void followKeyboard();
  // Scrolls the field being edited, if it is one of the form's, into what the keyboard leaves.
  void keepEditedFieldInView();

protected:
  void didAddSubview(View* subview) override;
  void boundsSizeDidChange(Size oldSize) override;

private:
  // The content: the form's width, and its height or down to its lowest row.
  void fitContent();

  std::vector<ns::ObserverToken> observers_;
};

// The bar at the top of `root`, showing `item` (its title and its two bar buttons).
std::shared_ptr<NavigationBar> addBar(View& root, const std::shared_ptr<NavigationItem>& item);
// The form: from `top` to the bottom of `root`; its rows are added to it from its own top.
std::shared_ptr<Form> addForm(View& root, double top);
// A row at `y`: the label `caption` and, beside it, a field named `name` holding `text`.
std::shared_ptr<TextField> addLabelledField(View& root, double y, const std::string& caption, const std::string& name,
                                            std::string text);
// A read-only row at `y` (an attached link): the label `caption` and the text beside it.
std::shared_ptr<Label> addLabelledText(View& root, double y, const std::string& caption, std::string text);
// The body: a field named `name` from `y` to the bottom of `root`, holding `text`.
std::shared_ptr<TextField> addBody(View& root, double y, const std::string& name, std::string text);
// A small count in the lower right corner of `body` (the characters a tweet has left), over it.
std::shared_ptr<Label> addCornerCount(View& root, const View& body);
// The addresses a person typed into a recipients field: split at commas and semicolons, trimmed,
// empty ones left out.
std::vector<std::string> addressesIn(const std::string& text);
// Whether `text` is a mail address as the mail composer takes one: a local part and a domain of
// two or more dot-separated labels around one "@", with no blank, quote, bracket or separator.
bool isMailAddress(const std::string& text);
// The recipients as the field shows them.
std::string joinAddresses(const std::vector<std::string>& addresses);

// The screen a sheet of an outside component comes up over: the key window's root controller,
// through what each presents; nothing without a key window.
std::shared_ptr<ViewController> frontMostController();

// Ends a sheet: dismisses `sheet` (animated) when something presents it, then runs `then`; runs
// `then` at once when nothing does.
void closeThen(ViewController& sheet, ns::OnceCallback<void()> then);

// Whether what `sheet` would send can go out: the device has a network (ns::DeviceNetwork, the
// gate every exchange passes). Without one it tells the person, in an alert titled `title` with
// `message` and "OK", and answers false. The alert is part of the sheet: it goes when the sheet
// is dismissed or covered (AlertView::showOwnedBy), so it never stays over a screen opened since.
// `delegate` hears the person's press of "OK".
bool canSendOrTell(ViewController& sheet, const std::string& title, const std::string& message,
                   std::weak_ptr<AlertViewDelegate> delegate = {});

}  // namespace compose
}  // namespace ui

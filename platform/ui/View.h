#pragma once
// The headless view: a node of the view tree with the geometry, appearance and layer state a person
// would see. Nothing is drawn; tests read the properties, and ui::describe(view) prints the tree.
//
// Ownership: views are held by std::shared_ptr (create them with View::create or std::make_shared);
// a view owns its subviews; the superview is a non-owning back reference, cleared when the superview
// goes away, so that a view may add subviews to itself while it is being constructed.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/foundation/TimeTypes.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

namespace ui {

class Window;
class Drawing;

// The readable C++ name of a type ("ui::Label", "VideoCell").
std::string demangle(const std::type_info& type);
class GestureRecognizer;

// The platform's autoresizing flags, applied when the superview's size changes.
enum AutoresizingMask : unsigned {
  AutoresizingNone = 0,
  AutoresizingFlexibleLeftMargin = 1 << 0,
  AutoresizingFlexibleWidth = 1 << 1,
  AutoresizingFlexibleRightMargin = 1 << 2,
  AutoresizingFlexibleTopMargin = 1 << 3,
  AutoresizingFlexibleHeight = 1 << 4,
  AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
  ScaleToFill,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight
};

// View animation options (the platform's bit values; stored with each animation).
enum AnimationOptions : unsigned {
  AnimationOptionNone = 0,
  AnimationOptionLayoutSubviews = 1 << 0,
  AnimationOptionAllowUserInteraction = 1 << 1,
  AnimationOptionBeginFromCurrentState = 1 << 2,
  AnimationOptionRepeat = 1 << 3,
  AnimationOptionAutoreverse = 1 << 4,
  AnimationOptionAllowAnimatedContent = 1 << 8,
  AnimationOptionCurveEaseInOut = 0 << 16,
  AnimationOptionCurveEaseIn = 1 << 16,
  AnimationOptionCurveEaseOut = 2 << 16,
  AnimationOptionCurveLinear = 3 << 16,
  AnimationOptionTransitionFlipFromRight = 2 << 20,
};

// The animatable properties of a view, by the layer's key they animate.
enum class AnimatableProperty { Position, Bounds, Opacity, Transform, BackgroundColor, Contents };

// What the screen shows of a view's animatable properties: the model values, or during an
// animation the values it has reached (View::presentation).
struct PresentationValues {
  Point center;
  Rect bounds;
  double alpha = 1;
  AffineTransform transform;
  std::optional<Color> backgroundColor;
  Point anchorPoint{0.5, 0.5};
  Rect frame() const;
};

class ViewController;

class View : public Responder, public std::enable_shared_from_this<View> {
public:
  explicit View(Rect frame = {});
  static std::shared_ptr<View> create(Rect frame = {}) { return std::make_shared<View>(frame); }
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Geometry. The frame is derived from center, bounds, transform and the layer's anchor point.
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  AffineTransform transform() const { return transform_; }
  void setTransform(const AffineTransform& transform);

  // Appearance.
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }
  // Sets the layer's anchor point; the center stays, the frame moves.
  void setAnchorPoint(Point anchor) { layer_.anchorPoint = anchor; }
  // The model values (what the properties read) and the presentation values (what is on screen
  // now: during a view animation each animated property runs from its old value to its new one
  // along the animation's curve on the run loop's clock; a key-frame "position" layer animation
  // moves the center through its values at its key times, and keeps the last one when it is not
  // removed on completion and fills forwards).
  PresentationValues modelValues() const;
  PresentationValues presentation() const;

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // What a person is told the view is when it shows no text of its own (a picture's name).
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
  // This view when its tag matches, else the first match among its descendants, depth first.
  std::shared_ptr<View> viewWithTag(int tag);

  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }

  // The tree.
  std::shared_ptr<View> superview() const;
  View* superviewPointer() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Adding a view that has another superview moves it; adding it again to the same superview
  // brings it to the front.
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  void exchangeSubviewAtIndex(std::size_t index1, std::size_t index2);
  void removeFromSuperview();
  bool isDescendantOfView(const View* view) const;  // true for the view itself
  // The window at the root of the tree, when there is one.
  std::shared_ptr<Window> window() const;
  Window* windowPointer() const;
  virtual Window* asWindow() { return nullptr; }
  // The kit's handlers of a view that left the window it was in (removed, or moved into another
  // window), called with that view once the move is done: popovers go with the views they point
  // from, sheets with the views they were shown in. Adding a handler again changes nothing.
  static void addWindowDepartureHandler(void (*handler)(View& view));
  // The kit's handlers of a view that entered a window (added to one, or moved in with its
  // superview), called with that view once the move is done: an alert waiting for its screen comes up.
  static void addWindowArrivalHandler(void (*handler)(View& view));

  // Hooks of the tree, called around every move.
  virtual void willMoveToSuperview(View* newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* newWindow) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* subview) {}
  // After every insertion, re-ordering included (addSubview, insertSubview..., bringSubviewToFront,
  // sendSubviewToBack), once the subview sits at its new place.
  virtual void didInsertSubview(View* subview) {}
  virtual void willRemoveSubview(View* subview) {}

  // Layout. setNeedsLayout marks the view and schedules a layout pass on the main run loop;
  // layoutIfNeeded runs the pending layout of this view and its subviews at once. A change of size
  // marks the view (after applying the autoresizing masks of its subviews).
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  virtual void layoutSubviews() {}
  virtual Size sizeThatFits(Size size) const { return bounds_.size; }
  void sizeToFit();

  // Drawing. Views that draw themselves override drawRect and record primitives on the current
  // context (Drawing.h). setNeedsDisplay schedules a display pass on the main run loop;
  // displayIfNeeded draws at once. recordedDrawing() is the last recording.
  void setNeedsDisplay();
  void displayIfNeeded();
  bool needsDisplay() const { return needsDisplay_; }
  virtual void drawRect(const Rect& rect) {}
  const Drawing& recordedDrawing() const;

  // Coordinates. A null `view` means the window (root) coordinates.
  Point convertPointToView(Point point, const View* view) const;
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(const Rect& rect, const View* view) const;
  Rect convertRectFromView(const Rect& rect, const View* view) const;
  virtual bool pointInside(Point point) const { return bounds_.contains(point); }
  // The deepest visible, interactive view that contains the point (in this view's coordinates).
  // Overridable, as on the platform: the touch routing asks the window, which asks down the tree.
  virtual std::shared_ptr<View> hitTest(Point point);

  // The responder chain (Responder.h): the owning controller, else the superview; a window's is
  // the application.
  Responder* nextResponder() const override;
  // The controller whose view this is (set by ViewController::setView), when there is one.
  ViewController* viewController() const { return controller_; }

  // First responder: one view at a time (text fields, mostly).
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // Asks the first responder among this view and its descendants to resign; with `force` it always does.
  bool endEditing(bool force);

  // Gesture recognizers attached to this view (GestureRecognizer.h).
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // Animations on the run loop's clock. The new values apply at once; the completion runs with
  // finished = true after delay + duration, or with finished = false on the next run-loop turn when
  // a later animation changes one of the same properties of the same views first. With animations disabled (or a
  // duration of 0) the completion runs on the next run-loop turn with finished = true.
  using Animations = std::function<void()>;
  using Completion = std::function<void(bool finished)>;
  static void animateWithDuration(ns::TimeInterval duration, const Animations& animations, Completion completion = {});
  static void animateWithDuration(ns::TimeInterval duration, ns::TimeInterval delay, unsigned options,
                                  const Animations& animations, Completion completion = {});
  static void transitionWithView(const std::shared_ptr<View>& view, ns::TimeInterval duration, unsigned options,
                                 const Animations& animations, Completion completion = {});
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  static void performWithoutAnimation(const Animations& actions);
  // The default duration of the platform's view animations (0.2 s).
  static constexpr ns::TimeInterval kDefaultAnimationDuration = 0.2;

  // Layer animations (key-frame animations of the layer): stored under `key` until they end;
  // `onStop(finished)` runs on the run loop after the duration. removeAllLayerAnimations() stops
  // every one of them now (their onStop runs with finished = false on the next run-loop turn).
  void addLayerAnimation(const std::string& key, LayerAnimation animation, Completion onStop = {});
  void removeAllLayerAnimations();

  // describe(): the class name and the properties a person would read (subclasses add theirs).
  std::string typeName() const;
  virtual void describeProperties(std::vector<std::string>& out) const;

protected:
  // Called after the bounds size changed (the subviews' autoresizing has been applied).
  virtual void boundsSizeDidChange(Size oldSize) {}
  // Called after the bounds' origin changed (a scroll view's content offset).
  virtual void boundsOriginDidChange() {}
  // Called by setters of animatable properties with the values before the change, so that a
  // running animation block sees the change.
  void noteAnimatableChange(AnimatableProperty property, const PresentationValues& before);

private:
  friend class UpdateCycle;
  friend class ViewController;
  ViewController* controller_ = nullptr;
  void applyAutoresizing(Size oldSuperviewSize, Size newSuperviewSize);
  void sizeChanged(Size oldSize);
  void detachSubview(View& child);
  void moveToWindow(Window* oldWindow, Window* newWindow);
  Point toSuperview(Point p) const;
  Point fromSuperview(Point p) const;
  void runLayout();
  void display();

  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
  Rect bounds_;
  Point center_;
  AffineTransform transform_;
  double alpha_ = 1;
  bool hidden_ = false;
  bool opaque_ = true;
  std::optional<Color> backgroundColor_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  Layer layer_;
  int tag_ = 0;
  std::string accessibilityLabel_;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;
  unsigned autoresizingMask_ = AutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  bool layingOut_ = false;
  std::unique_ptr<Drawing> drawing_;
};

}  // namespace ui

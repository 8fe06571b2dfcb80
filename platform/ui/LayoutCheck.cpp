/*
 * Searches the active objects for canvases and walks down the children of each, adding a line of
 * text for every fault. Checker first records the widgets that CollectUiComponents returns, so
 * that the others are left out of the checks. At each level it compares widgets with the screen,
 * measures the texts they emit and compares the bounds of siblings, before going one level deeper.
 * The renderer is used for measuring text; nothing is drawn.
 */
#include "platform/ui/LayoutCheck.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <set>
#include <variant>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/Widget.h"

namespace fg {
namespace {

// Less than a pixel apart or over is rounding, not layout.
constexpr float kSlackPx = 1;

std::string Describe(Rect r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.w, r.h);
}

// The slack applies to each side: an inner rect ending at 100.8 still lies in an outer one ending
// at 100.
bool Contains(Rect outer, Rect inner) {
    return inner.x >= outer.x - kSlackPx && inner.y >= outer.y - kSlackPx &&
           inner.x + inner.w <= outer.x + outer.w + kSlackPx &&
           inner.y + inner.h <= outer.y + outer.h + kSlackPx;
}

// For rects that lie apart on an axis the shared length is negative, and for touching ones it is
// 0. Both axes must share more than the slack: spans 0 to 50 and 49.5 to 90 share half a pixel,
// which is no overlap.
bool Overlap(Rect a, Rect b) {
    float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > kSlackPx && h > kSlackPx;
}

Rect Union(Rect a, Rect b) {
    float x0 = std::min(a.x, b.x);
    float y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w);
    float y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

class Checker {
  public:
    Checker(const World& world, Renderer& renderer, std::vector<std::string>& faults)
        : renderer_(renderer), faults_(faults) {
        // The set holds plain pointers, so a Checker serves for one pass over a world that does
        // not change meanwhile.
        for (Component* component : CollectUiComponents(world)) {
            if (auto* widget = dynamic_cast<Widget*>(component)) {
                widgets_.insert(widget);
            }
        }
    }

    void CheckCanvas(const GameObject& canvasObject, const Canvas& canvas) {
        // Must be set before the walk, which compares every widget with the screen of the canvas
        // at hand.
        screen_ = canvas.screenRect();
        CheckChildren(canvasObject, canvas.contentRect(), "");
    }

  private:
    // The widget on the object that the canvas draws this frame, if any.
    Widget* WidgetOn(const GameObject& object) const {
        for (Widget* widget : object.GetComponents<Widget>()) {
            if (widgets_.contains(widget)) {
                return widget;
            }
        }
        return nullptr;
    }

    // Everything the object and its active children draw.
    std::optional<Rect> Bounds(const GameObject& object) const {
        std::optional<Rect> bounds;
        // A widget of zero width is left out, since joining its rect would stretch the bounds to a
        // place where nothing shows. The result stays empty when neither the object nor its active
        // children contribute a rect.
        if (const Widget* widget = WidgetOn(object); widget && widget->ScreenRect().w > 0) {
            bounds = widget->ScreenRect();
        }
        for (const auto& child : object.children()) {
            if (!child->activeInHierarchy()) {
                continue;
            }
            if (std::optional<Rect> inner = Bounds(*child)) {
                bounds = bounds ? Union(*bounds, *inner) : *inner;
            }
        }
        return bounds;
    }

    // Looks through the whole subtree, including inactive objects, so a hidden label also counts
    // as text.
    static bool DrawsText(const GameObject& object) {
        if (object.GetComponent<Label>() != nullptr) {
            return true;
        }
        return std::any_of(object.children().begin(), object.children().end(),
                           [](const auto& child) { return DrawsText(*child); });
    }

    // Tells whether a child belongs to its parent instead of competing with its siblings.
    // Stretching is judged by the anchors alone, so a textless backdrop inset by some units from
    // every side still qualifies.
    static bool IsLayerOfParent(const GameObject& child, Rect own, Rect parentRect) {
        if (Contains(own, parentRect)) {
            return true;
        }
        const RectTransform* rect = child.GetComponent<RectTransform>();
        bool stretched = rect && rect->anchorMin.x == 0 && rect->anchorMin.y == 0 &&
                         rect->anchorMax.x == 1 && rect->anchorMax.y == 1;
        return stretched && !DrawsText(child);
    }

    // Siblings are matched by name, so one entry covers all siblings that share it.
    static bool Marks(const GameObject& object, const GameObject& sibling) {
        const RectTransform* rect = object.GetComponent<RectTransform>();
        return rect && std::find(rect->overlapsOnPurpose.begin(), rect->overlapsOnPurpose.end(),
                                 sibling.name()) != rect->overlapsOnPurpose.end();
    }

    // Either of the two may name the other; it does not matter which comes first.
    static bool OverlapOnPurpose(const GameObject& a, const GameObject& b) {
        return Marks(a, b) || Marks(b, a);
    }

    void CheckChildren(const GameObject& parent, Rect parentRect, const std::string& path) {
        struct Neighbour {
            const GameObject* object;
            std::string path;
            Rect bounds;
        };
        std::vector<Neighbour> neighbours;
        for (const auto& child : parent.children()) {
            if (!child->activeInHierarchy()) {
                continue;
            }
            std::string childPath = path.empty() ? child->name() : path + "/" + child->name();
            const RectTransform* rect = child->GetComponent<RectTransform>();
            // An object without a RectTransform lays its children out in its parent's rect, so it
            // takes that rect here. It then covers the parent exactly and is never a neighbour
            // itself.
            Rect own = rect ? rect->ScreenRect() : parentRect;
            if (Widget* widget = WidgetOn(*child)) {
                // A rect collapsed to zero width shows nothing, so its position is not reported.
                if (own.w > 0 && !Contains(screen_, own)) {
                    faults_.push_back(fmt::format("{} {} leaves the screen {}", childPath,
                                                  Describe(own), Describe(screen_)));
                }
                CheckTexts(*widget, childPath);
            }
            // The bounds include the children, so a caption sticking out of its button can overlap
            // the button's neighbour.
            std::optional<Rect> bounds = Bounds(*child);
            if (bounds && !IsLayerOfParent(*child, own, parentRect)) {
                // Comparing with earlier siblings alone reports each pair once: for A, B and C the
                // pairs are B-A, C-A and C-B.
                for (const Neighbour& other : neighbours) {
                    if (Overlap(other.bounds, *bounds) &&
                        !OverlapOnPurpose(*child, *other.object)) {
                        faults_.push_back(fmt::format("{} {} overlaps {} {}", childPath,
                                                      Describe(*bounds), other.path,
                                                      Describe(other.bounds)));
                    }
                }
                neighbours.push_back({child.get(), childPath, *bounds});
            }
            // Layers and objects that draw nothing are entered too, because their children are
            // still checked against one another.
            CheckChildren(*child, own, childPath);
        }
    }

    void CheckTexts(Widget& widget, const std::string& path) {
        UiDrawList list;
        // The widget fills a scratch list just as it does for drawing, so the check sees the
        // actual texts and pixel sizes of any widget type, such as the placeholder of an input
        // field.
        widget.AppendUi(list);
        for (const UiDrawItem& item : list.items) {
            const auto* text = std::get_if<UiText>(&item);
            if (text == nullptr) {
                continue;
            }
            // Without `rich` the tag is shown as typed and marks nothing, so such texts are
            // skipped.
            if (text->rich && text->weight == FontWeight::Bold &&
                text->text.find("<b>") != std::string::npos) {
                faults_.push_back(
                    fmt::format("{} \"{}\" marks words bold in a bold face", path, text->text));
            }
            FittedText fitted = FitUiText(*text, renderer_);
            if (!fitted.fits) {
                faults_.push_back(fmt::format("{} \"{}\" at {:.0f} px needs {:.0f}x{:.0f} in {}",
                                              path, text->text, fitted.sizePx, fitted.extent.x,
                                              fitted.extent.y, Describe(text->rect)));
            }
        }
    }

    Renderer& renderer_;
    std::vector<std::string>& faults_;
    std::set<Widget*> widgets_;
    Rect screen_;
};

void FindCanvases(const GameObject& object, Checker& checker) {
    if (!object.activeInHierarchy()) {
        return;
    }
    // The search stops at an enabled canvas, as CheckCanvas walks everything below it. A disabled
    // canvas is passed through, and canvases under it are still found.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled()) {
        checker.CheckCanvas(object, *canvas);
        return;
    }
    for (const auto& child : object.children()) {
        FindCanvases(*child, checker);
    }
}

}  // namespace

std::vector<std::string> FindLayoutFaults(const World& world, Renderer& renderer) {
    std::vector<std::string> faults;
    Checker checker(world, renderer, faults);
    for (const auto& root : world.roots()) {
        FindCanvases(*root, checker);
    }
    return faults;
}

}  // namespace fg

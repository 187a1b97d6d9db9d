// The window shows what the tree holds: after random edits of the tree (add,
// remove, replace, reorder, move, tint, pinch), every window paint, with its
// kept pictures, matches an exact picture of the same stage.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/image/image.h"
#include "platform/image/image_impl.h"
#include "tests/platform/display/window_frame.h"

using namespace tavlo;

namespace {

// Hands a freed block of a size to the next object of that size, as a
// general allocator often does: a new object lands where a removed one lay.
struct FreedBlocks : std::map<std::size_t, std::vector<void*>> {
    ~FreedBlocks() {
        for (auto& [size, blocks] : *this)
            for (void* block : blocks) ::operator delete(block);
    }
};
FreedBlocks& freedBlocks() {
    static FreedBlocks blocks;
    return blocks;
}
template <class T>
struct Recycling {
    using value_type = T;
    Recycling() = default;
    template <class U>
    Recycling(const Recycling<U>&) {}  // NOLINT: rebinding
    T* allocate(std::size_t n) {
        auto& freed = freedBlocks()[n * sizeof(T)];
        if (freed.empty()) return static_cast<T*>(::operator new(n * sizeof(T)));
        void* block = freed.back();
        freed.pop_back();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) { freedBlocks()[n * sizeof(T)].push_back(p); }
    template <class U>
    bool operator==(const Recycling<U>&) const { return true; }
};

class Scene {
public:
    explicit Scene(unsigned seed) : random_(seed) {
        // Filled now: filling a picture in place is a change of no object.
        // Of many sizes, so that those at the origin all show a part.
        for (int i = 0; i < 16; ++i) {
            Image pixels(40 + 20 * pick(10), 30 + 15 * pick(10));
            pixels.fill(0xFF000000u | colour());
            pictures_.push_back(pixels);
        }
        board_ = std::make_shared<Container>();
        stage_.addChild(board_);
        // A field under it all, then layers that overlap a good deal.
        auto field = std::make_shared<Shape>();
        field->graphics().beginFill(0x2E8B3A);
        field->graphics().drawRect(0, 0, 320, 240);
        field->graphics().endFill();
        board_->addChild(field);
        for (int i = 0; i < 8; ++i) board_->addChild(make());
    }

    // One random edit of the board or of a group in it; its name.
    std::string edit() {
        Container& c = target();
        const int n = c.numChildren();
        if (n == 0) {
            c.addChild(make());
            return "add";
        }
        // Replacing most often: that is where a new object meets an old one's memory.
        static constexpr const char* kinds[] = {"add",  "remove",  "replace", "replace", "replace",
                                                "move", "reorder", "tint",    "show"};
        const std::string kind = kinds[pick(int(std::size(kinds)))];
        DisplayObject* child = c.getChildAt(pick(n));
        if (kind == "add") {
            c.addChildAt(make(), pick(n + 1));
        } else if (kind == "remove") {
            c.removeChild(child);
        } else if (kind == "replace") {
            // One of the same kind at the same place, often where the other lay
            // in memory, and as unchanged since it was made.
            const int at = c.getChildIndex(child);
            const Kind made = dynamic_cast<const Bitmap*>(child)  ? Kind::Picture
                              : dynamic_cast<const Shape*>(child) ? Kind::Rectangle
                                                                  : Kind::Group;
            const bool placed = child->x() != 0 || child->y() != 0;
            c.removeChildAt(at);
            c.addChildAt(make(made, placed), at);
        } else if (kind == "move") {
            child->setPosition(1 + pick(240), 1 + pick(160));
        } else if (kind == "reorder") {
            c.setChildIndex(child, pick(n));
        } else if (kind == "tint") {
            child->setTint({colour(), pick(3) * 0.5});
        } else {
            child->setVisible(!child->visible());
        }
        return kind;
    }

    // Two fingers on the whole board: frozen while it is pinched and turned,
    // then let go and put back where it was.
    void pinch() {
        board_->setFrozen(true);
        for (int i = 1; i <= 3; ++i) {
            board_->setScale(1 + 0.1 * i);
            board_->setRotation(7 * i);
            windowFrame(stage_);
        }
        board_->setFrozen(false);
        windowFrame(stage_);  // the settled paint at the new view
        board_->setScale(1);
        board_->setRotation(0);
    }

    int frameOffExact() {
        const QImage shown = windowFrame(stage_);
        return largestDifference(shown, *qimageOf(stage_.renderToImage()));
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random_); }

private:
    std::uint32_t colour() { return std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(random_); }

    // The board, or now and then a group in it.
    Container& target() {
        if (pick(3) == 0)
            for (const auto& child : board_->children())
                if (auto* group = dynamic_cast<Container*>(child.get()); group && pick(2) == 0) return *group;
        return *board_;
    }

    enum class Kind { Picture, Rectangle, Group };

    DisplayPtr make() {
        const int k = pick(4);
        return make(k < 2 ? Kind::Picture : k == 2 ? Kind::Rectangle : Kind::Group, pick(2) == 0);
    }

    // Pictures left where they are made (not `placed`) change nothing of
    // their own after their constructor: their revision is the one they start with.
    DisplayPtr make(Kind kind, bool placed) {
        DisplayPtr made;
        switch (kind) {
        case Kind::Picture:
            made = std::allocate_shared<Bitmap>(Recycling<Bitmap>(), pictures_[pick(int(pictures_.size()))]);
            break;
        case Kind::Rectangle: {
            auto s = std::allocate_shared<Shape>(Recycling<Shape>());
            s->graphics().beginFill(colour(), pick(2) ? 1.0 : 0.6);
            s->graphics().drawRect(0, 0, 60 + 20 * pick(6), 40 + 20 * pick(6));
            s->graphics().endFill();
            made = s;
            break;
        }
        case Kind::Group: {
            auto group = std::allocate_shared<Container>(Recycling<Container>());
            for (int i = 0; i < 2; ++i) {
                auto inner = std::allocate_shared<Bitmap>(Recycling<Bitmap>(), pictures_[pick(int(pictures_.size()))]);
                inner->setPosition(20 * i, 15 * i);
                group->addChild(inner);
            }
            made = group;
            break;
        }
        }
        if (placed) made->setPosition(1 + pick(240), 1 + pick(160));
        return made;
    }

    std::mt19937 random_;
    std::vector<Image> pictures_;
    Stage stage_{320, 240};
    std::shared_ptr<Container> board_;
};

TEST(WindowPaint, ShowsWhatTheTreeHoldsAfterRandomEdits) {
    const auto composites = compositesShown();
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Scene scene(seed);
        std::string last = "start";
        for (int frame = 0; frame < 150; ++frame) {
            // Mostly quiet frames, so that kept pictures are made and shown.
            const int roll = scene.pick(10);
            if (roll == 0) {
                scene.pinch();
                last = "pinch";
            } else if (roll < 4) {
                last = scene.edit();
                if (scene.pick(2) == 0) last += ", " + scene.edit();
            }
            ASSERT_LE(scene.frameOffExact(), 2) << "frame " << frame << " after " << last;
        }
    }
    EXPECT_GT(compositesShown(), composites) << "the kept pictures were shown";
}

}  // namespace


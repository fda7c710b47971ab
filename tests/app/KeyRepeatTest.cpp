#include "app/KeyRepeat.h"

#include <gtest/gtest.h>

namespace kolvane {
namespace {

using Key = KeyRepeat::Key;
using Target = KeyRepeat::Target;

// A held key chooses nothing: not Enter, Esc or an access key anywhere, and no
// key on a button; typing and moving in the field and the list go on.
TEST(KeyRepeat, AHeldKeyNeverChoosesACommandButTypingGoesOn)
{
    struct Case {
        const char* what;
        Key key;
        bool withAlt;
        Target target;
        bool dropped;
    };
    const Case cases[] = {
        {"Enter in the extension field", Key::Enter, false, Target::TextField, true},
        {"Enter on the list", Key::Enter, false, Target::List, true},
        {"Enter on a button", Key::Enter, false, Target::Button, true},
        {"Esc in the extension field", Key::Escape, false, Target::TextField, true},
        {"Alt+P in the extension field", Key::Other, true, Target::TextField, true},
        {"Alt+X on the list", Key::Other, true, Target::List, true},
        {"a letter on a button (its access key)", Key::Other, false, Target::Button, true},
        {"Space on a button", Key::Space, false, Target::Button, true},
        {"a letter typed in the extension field", Key::Other, false, Target::TextField, false},
        {"Space typed in the extension field", Key::Space, false, Target::TextField, false},
        {"an arrow on the list", Key::Other, false, Target::List, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyRepeat::dropped(c.key, c.withAlt, c.target), c.dropped) << c.what;
}

} // namespace
} // namespace kolvane

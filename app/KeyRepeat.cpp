#include "app/KeyRepeat.h"

namespace kolvane {

bool KeyRepeat::dropped(Key key, bool withAlt, Target target)
{
    // Enter chooses the default or the focused button, Esc the cancel one,
    // Alt and a letter an access key; on a button every letter is an access key.
    if (key == Key::Enter || key == Key::Escape || withAlt)
        return true;
    return target == Target::Button;
}

} // namespace kolvane

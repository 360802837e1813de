#include "platform/input/gxkeyboard.h"

#include "platform/input/gxinput.h"
#include "platform/input/input_backend.h"

void gxKeyboard::update() {
  if (!acquired) {
    input->pump();
    return;
  }
  KeyItem items[KeyboardBackend::BUFFER];
  int count = 0;
  bool overflow = false;
  if (!static_cast<KeyboardBackend*>(device)->read(items, KeyboardBackend::BUFFER, &count,
                                                    &overflow))
    return;
  for (int i = 0; i < count; ++i) {
    int32_t code = items[i].code;
    if (code < 1 || code > 255) continue;
    if (items[i].down)
      downEvent(code);
    else
      upEvent(code);
  }
  // Lost events may have been releases: no key may stay down on a guess.
  if (overflow) reset();
}

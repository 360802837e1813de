// Message boxes: an SDL box where a display exists; the text always goes to
// standard error as well, so headless runs keep every message.
#pragma once

bool displayAvailable();
void showMessageBox(const char* title, const char* text);
// The close prompt: true for OK. Headless there is nobody to ask: true.
bool askOkCancel(const char* title, const char* text);

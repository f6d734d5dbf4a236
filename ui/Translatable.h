#pragma once
// Marks a text of the core that the desktop programs show in the user's language: the
// build's lupdate reads KESTA_TRANSLATE_NOOP as Qt's QT_TRANSLATE_NOOP, so the text enters
// the catalogues under `context`, and the Qt prompter and progress window look it up when they
// show it (ui/qt/ShownText.h). The console programs show it as it stands. The texts the
// terminal itself shows are never marked.

#define KESTA_TRANSLATE_NOOP(context, text) text

#pragma once
// The terminal face as a screen reader meets it: a panel holding the LCD, an accessible text
// whose content is the screen's eight lines (one line a row, as shown), and the 20 keys, each
// a push button named by the label printed on it that a screen reader can press (Alpha is
// a switch, checked while field input takes letters). The face
// tells of every change of the LCD's text (faceLcdChanged).

#include <QPoint>
#include <QString>

#include "simulator/TerminalSimulator.h"

namespace kesta::shell {

class TerminalFace;

// Makes Qt ask here for the accessible side of every TerminalFace; once is enough.
void installFaceAccessibility();

// What the LCD shows as text: its eight rows, "\n" between them, each as far as it is shown,
// with a letter the multi-tap entry holds at the cursor in its place.
QString lcdText(const sim::TerminalSimulator& simulator);
// The offset in lcdText of the cursor's cell, and the cell (column, row from 0) of an offset.
int lcdCursorOffset(const sim::TerminalSimulator& simulator);
QPoint lcdCellOf(const sim::TerminalSimulator& simulator, int offset);

// The face repainted some of its LCD: when a screen reader listens and the text differs from
// `spoken` (what it was told last), it is told of the new text, which `spoken` then holds.
// Nothing is done when none listens, so the clock's repaints cost nothing.
void faceLcdChanged(TerminalFace* face, QString& spoken);
// The Alpha key's switch turned (its accessible state "checked").
void faceAlphaChanged(TerminalFace* face);

}  // namespace kesta::shell

#pragma once
// What every control of every window does, whoever made it and however
// (bound or not, a TextBox or a plain box, the box of an editable combo box
// or of a dialog): a one-line box keeps no typed or pasted line break or
// control character (a pasted tab or line break is a blank) and takes a
// paste whole or refuses it naming the box (TextBox.h), a multi-line box
// hands Tab on to the next control as any box does, Alt with a letter
// never types into a box, Enter on a focused push or tool button presses it (a held
// Enter or space bar presses a button once), and a box declared to hold an
// amount refuses a letter as it is typed; a value the program puts in a
// box too narrow for it shows from its start; a dialog (a chooser, a
// question) opens wholly inside the screen, its buttons in reach, however
// long its entries. The application object installs
// it once, so a window added later has it too.
class QLineEdit;
class QObject;
class QString;

void installaControlliComuni(QObject *application);

// A value the program shows in a box (a record read back after its save):
// the same value again leaves the box as it was, shown from its start; Qt
// would send the caret to the end and show that.
void mostraValore(QLineEdit *box, const QString &testo);

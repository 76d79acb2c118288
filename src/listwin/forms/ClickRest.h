#pragma once
// The rest of a double-click whose first or second click closed a modal window: the
// release of that click and, when it was the first, the second press and release. They
// would otherwise reach whatever is under the pointer once the window has gone (a menu
// the closing procedure drops down again, a list row), and choose there what the user
// never pointed at. A press later than the double-click interval, or farther away than
// the double-click distance, is a click of its own and goes through.

#include <QAbstractButton>
#include <QListWidget>
#include <QMouseEvent>

namespace listwin {

// The window being closed by `closing` (a press, double-click or release of the left
// button): what is left of its double-click goes nowhere.
void IgnoreRestOfDoubleClick(const QMouseEvent& closing);

// The same for a button whose click may close its window: once a mouse click on it has
// closed the window, nothing of its double-click is left behind. Call it after the
// button's own action is connected.
void IgnoreRestAfterClickOn(QAbstractButton& button);

// Whether `event`, seen by a filter on `list`'s viewport, is a left press (or a double
// click's) on the row already current: in every list such a click acts as Enter. When
// it is, the rest of its double click goes nowhere, since the action may fill the list
// afresh under the pointer.
bool IsClickOnCurrentRow(const QListWidget& list, const QEvent& event);

}  // namespace listwin

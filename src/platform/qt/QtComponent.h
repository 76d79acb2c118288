#pragma once
// The toolkit side of components: the window of a component object for a host window.

#include <QWidget>

#include "platform/Component.h"

namespace platform {

// The component's window as a child of `parent`, made on the first call; null when the
// object has none.
QWidget* ComponentWidget(Component& component, QWidget* parent);

}  // namespace platform

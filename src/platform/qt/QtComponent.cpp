/*
 * Casts what the component returns without a runtime check, so it must be a QWidget or null.
 */
#include "platform/qt/QtComponent.h"

namespace platform {

QWidget* ComponentWidget(Component& component, QWidget* parent) {
  return static_cast<QWidget*>(component.Widget(parent));
}

}  // namespace platform

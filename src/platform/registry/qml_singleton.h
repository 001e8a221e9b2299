#pragma once

#include <QJSEngine>

namespace nestvale {

/// The `create()` of a QML singleton that stands for one C++ instance:
/// hands QML that instance and keeps the engine from deleting it.
template<typename T>
T* sharedWithQml(T& instance)
{
    QJSEngine::setObjectOwnership(&instance, QJSEngine::CppOwnership);
    return &instance;
}

} // namespace nestvale

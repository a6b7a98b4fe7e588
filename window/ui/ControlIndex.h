#pragma once
// The window's controls by object name. Looking a name up among thousands of controls walks the
// whole tree; the index remembers where each name was found and checks, on every use, that the
// control still lives, still bears the name and still belongs to the window.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <type_traits>

namespace tarvik::ui {

class ControlIndex
{
public:
    explicit ControlIndex(const QObject& root) : m_root(root) {}

    // The control named `name` and of kind T, as QObject::findChild would find it.
    template <typename T>
    T* find(const QString& name) const
    {
        // The kind check of findChild itself, which also admits kinds without their own meta-object.
        using Kind = std::remove_cv_t<T>;
        if (QObject* known = Kind::staticMetaObject.cast(remembered(name)))
            return static_cast<T*>(known);
        T* found = m_root.findChild<T*>(name);
        if (found)
            m_known.insert(name, found);
        return found;
    }

private:
    QObject* remembered(const QString& name) const
    {
        const auto entry = m_known.constFind(name);
        if (entry == m_known.cend())
            return nullptr;
        QObject* object = entry->data();
        if (!object || object->objectName() != name)
            return nullptr;
        for (const QObject* up = object->parent(); up; up = up->parent())
            if (up == &m_root)
                return object;
        return nullptr;
    }

    const QObject& m_root;
    mutable QHash<QString, QPointer<QObject>> m_known;
};

} // namespace tarvik::ui

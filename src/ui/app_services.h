#pragma once
// Program-wide services that tests replace: the message boxes, the bell and
// status window, the shell's "open" action, the clock. Each service type T
// names its real implementation as T::standard(); a test installs its own
// through ServiceOverride for the length of a scope.

#include <QDateTime>

namespace veld::ui {

template <class T>
T*& serviceSlot()
{
    static T* slot = nullptr;
    return slot;
}

template <class T>
T& service()
{
    T* p = serviceSlot<T>();
    return p ? *p : T::standard();
}

template <class T>
class ServiceOverride {
public:
    explicit ServiceOverride(T& impl) : m_previous(serviceSlot<T>()) { serviceSlot<T>() = &impl; }
    ~ServiceOverride() { serviceSlot<T>() = m_previous; }
    ServiceOverride(const ServiceOverride&) = delete;
    ServiceOverride& operator=(const ServiceOverride&) = delete;

private:
    T* m_previous;
};

// The wall clock; the error log stamps its entries with it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    static Clock& standard()
    {
        static Clock clock;
        return clock;
    }
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime when) : m_when(std::move(when)) {}
    QDateTime now() const override { return m_when; }

private:
    QDateTime m_when;
};

}  // namespace veld::ui

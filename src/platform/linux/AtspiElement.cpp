#include "platform/linux/AtspiElement.h"

// GLib uses "signals" as a member name; Qt defines it as a keyword macro.
#undef signals
#include <array>
#include <atspi/atspi.h>

namespace {

// Texts come back from AT-SPI as newly allocated strings, or null with an error on failure.
std::optional<QString> takeText(gchar* text, GError* error) {
    if (error != nullptr) {
        g_error_free(error);
        g_free(text);
        return std::nullopt;
    }
    if (text == nullptr) {
        return std::nullopt;
    }
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

std::optional<QString> nonEmpty(std::optional<QString> text) {
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// Action names that mean "press", as toolkits spell them.
constexpr std::array<const char*, 4> pressActionNames = {"press", "click", "activate", "jump"};

} // namespace

AtspiElement::AtspiElement(AtspiAccessible* accessible)
    : accessible_(static_cast<AtspiAccessible*>(g_object_ref(accessible))) {}

AtspiElement::~AtspiElement() {
    g_object_unref(accessible_);
}

std::optional<QString> AtspiElement::title() const {
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_name(accessible_, &error);
    return takeText(name, error);
}

std::optional<QString> AtspiElement::identifier() const {
    GError* error = nullptr;
    gchar* id = atspi_accessible_get_accessible_id(accessible_, &error);
    return nonEmpty(takeText(id, error));
}

std::optional<QString> AtspiElement::description() const {
    GError* error = nullptr;
    gchar* text = atspi_accessible_get_description(accessible_, &error);
    return nonEmpty(takeText(text, error));
}

std::optional<QString> AtspiElement::value() const {
    AtspiText* text = atspi_accessible_get_text_iface(accessible_);
    if (text == nullptr) {
        return std::nullopt;
    }
    GError* error = nullptr;
    const gint length = atspi_text_get_character_count(text, &error);
    std::optional<QString> result;
    if (error != nullptr) {
        g_error_free(error);
    } else if (length > 0) {
        gchar* contents = atspi_text_get_text(text, 0, length, &error);
        result = nonEmpty(takeText(contents, error));
    }
    g_object_unref(text);
    return result;
}

std::optional<QSizeF> AtspiElement::size() const {
    AtspiComponent* component = atspi_accessible_get_component_iface(accessible_);
    if (component == nullptr) {
        return std::nullopt;
    }
    GError* error = nullptr;
    AtspiPoint* extent = atspi_component_get_size(component, &error);
    g_object_unref(component);
    std::optional<QSizeF> result;
    if (error != nullptr) {
        g_error_free(error);
    } else if (extent != nullptr) {
        result = QSizeF(extent->x, extent->y);
    }
    g_free(extent);
    return result;
}

std::vector<PresenceElementPtr> AtspiElement::children() const {
    std::vector<PresenceElementPtr> result;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(accessible_, &error);
    if (error != nullptr) {
        g_error_free(error);
        return result;
    }
    for (gint i = 0; i < std::min(count, maximumChildren); ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible_, i, &error);
        if (error != nullptr) {
            g_clear_error(&error);
            continue;
        }
        if (child != nullptr) {
            result.push_back(std::make_shared<AtspiElement>(child));
            g_object_unref(child);
        }
    }
    return result;
}

bool AtspiElement::press() {
    AtspiAction* action = atspi_accessible_get_action_iface(accessible_);
    if (action == nullptr) {
        return false;
    }
    GError* error = nullptr;
    const gint count = atspi_action_get_n_actions(action, &error);
    gint chosen = -1;
    if (error != nullptr) {
        g_clear_error(&error);
    }
    for (gint i = 0; i < count && chosen < 0; ++i) {
        const std::optional<QString> name = takeText(atspi_action_get_action_name(action, i, &error), error);
        error = nullptr;
        for (const char* pressName : pressActionNames) {
            if (name && name->compare(QLatin1String(pressName), Qt::CaseInsensitive) == 0) {
                chosen = i;
            }
        }
    }
    if (chosen < 0 && count > 0) {
        chosen = 0;
    }
    bool pressed = false;
    if (chosen >= 0) {
        pressed = atspi_action_do_action(action, chosen, &error) != FALSE;
        if (error != nullptr) {
            g_error_free(error);
            pressed = false;
        }
    }
    g_object_unref(action);
    return pressed;
}

bool AtspiElement::isMenuBar() const {
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(accessible_, &error);
    if (error != nullptr) {
        g_error_free(error);
        return false;
    }
    return role == ATSPI_ROLE_MENU_BAR;
}

std::optional<qint64> AtspiElement::processId() const {
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(accessible_, &error);
    if (error != nullptr) {
        g_error_free(error);
        return std::nullopt;
    }
    return static_cast<qint64>(pid);
}

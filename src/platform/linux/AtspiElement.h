#pragma once

#include "presence/PresenceBackend.h"

using AtspiAccessibleHandle = struct _AtspiAccessible;

// An element of another application's accessibility tree, read through AT-SPI. Every read is a
// request to that application, bounded by the AT-SPI timeout; a failed read is absent or empty.
class AtspiElement final : public PresenceElement {
public:
    // Takes a reference of its own on the accessible.
    explicit AtspiElement(AtspiAccessibleHandle* accessible);
    ~AtspiElement() override;
    AtspiElement(const AtspiElement&) = delete;
    AtspiElement& operator=(const AtspiElement&) = delete;

    // At most this many children of one element are read; trees wider than that are cut.
    static constexpr int maximumChildren = 3000;

    std::optional<QString> title() const override;
    std::optional<QString> identifier() const override;
    std::optional<QString> description() const override;
    std::optional<QString> value() const override;
    std::optional<QSizeF> size() const override;
    std::vector<PresenceElementPtr> children() const override;
    bool press() override;

    bool isMenuBar() const;
    std::optional<qint64> processId() const;

private:
    AtspiAccessibleHandle* accessible_;
};

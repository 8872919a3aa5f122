#pragma once

#include <QString>

// A quotation shown on a report: its text, the attribution line and whether it is one of the funny ones.
struct Quote {
    QString text;
    QString author;
    bool funny = false;

    bool operator==(const Quote&) const = default;
};

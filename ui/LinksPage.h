// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "options/SchemeRec.h"
#include "platform/ConnectionProbe.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace orvetto {

// The page "Соединения" of the settings dialog: which links count as a connection, as
// Orvetto.ini's [Links] Count lists them. Two boxes stand for the entries "ppp" and "metered";
// the list holds the links the system has now, one checked row per link named in Count; the
// field below takes the other names and patterns, comma-separated.
class LinksPage : public QWidget {
    Q_OBJECT

public:
    explicit LinksPage(QWidget* parent);

    // One row for each link there is now; the next ShowLinks checks them.
    void ShowPresentLinks(const std::vector<PresentLink>& links);
    // Count's entries in the controls: a name that is a present link's checks its row, any other
    // name or pattern goes to the field.
    void ShowLinks(const std::vector<std::string>& entries);
    // The entries the controls hold: "ppp", "metered", the checked rows' names, then the field's
    // names, each once. With none chosen, a refusal is raised.
    std::vector<std::string> Entries() const;
    // The hint of each part of the page, by object name.
    static std::vector<std::pair<const char*, QString>> Hints();
    // The field, which wears the scheme's field colour.
    std::vector<QWidget*> Fields() const;
    // The list in the colours of the main window's table.
    void PaintList(const TSchemeRec& scheme);

private:
    void BuildList(QWidget* box);
    void Arrange(QWidget* box);
    std::vector<std::string> TypedNames() const;
    void ShowRowsTheNamesMatch();

    QCheckBox* ppp_ = nullptr;
    QCheckBox* metered_ = nullptr;
    QTableWidget* list_ = nullptr;
    QLineEdit* names_ = nullptr;
};

// Whether two lists of Count's entries count the same links, whatever their order.
bool SameLinksCounted(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace orvetto

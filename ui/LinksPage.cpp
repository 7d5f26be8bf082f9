// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinksPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "options/IniValues.h"
#include "platform/CountedLinks.h"
#include "ui/FixedHeaderRow.h"
#include "ui/FormControls.h"
#include "ui/SchemePaint.h"

namespace orvetto {
namespace {

// Shows the counted links as two check boxes, a table of present links and a free text field, and
// turns the controls back into a list of entries. ShowPresentLinks fills the rows unchecked, so
// ShowLinks has to follow it to spread the entries over boxes, rows and field. After that, every
// change of the field's text runs ShowRowsTheNamesMatch, which locks the rows the text covers. The
// enabled flag of a row's name cell is the shared state: cleared, it means that the field holds
// the row, and Entries then leaves the row out.
enum Column { kName, kKind, kMetered, kUp, kColumns };

constexpr int kBoxPitch = 16;
constexpr int kRowHeight = 15;
constexpr int kFieldHeight = 19;

// What a row's own box says while a pattern of the field checks it.
constexpr int kOwnChoiceRole = Qt::UserRole;

// Other leaves the switch and gets the text after it. There is no default case, so a compiler that
// checks enum switches can point out a kind added later.
const char* KindText(LinkKind kind) {
    switch (kind) {
        case LinkKind::Ppp:
            return "PPP";
        case LinkKind::Mobile:
            return "Мобильная";
        case LinkKind::Ethernet:
            return "Ethernet";
        case LinkKind::WiFi:
            return "Wi-Fi";
        case LinkKind::Other:
            break;
    }
    return "Другая";
}

// NotReported gives a dash, which keeps it apart from Unknown, shown as a word.
const char* MeteredText(Metered metered) {
    switch (metered) {
        case Metered::Yes:
            return "да";
        case Metered::GuessYes:
            return "вероятно да";
        case Metered::No:
            return "нет";
        case Metered::GuessNo:
            return "вероятно нет";
        case Metered::Unknown:
            return "неизвестно";
        case Metered::NotReported:
            break;
    }
    return "—";
}

// The text of the name cell is the row's only key: it is compared with the entries and handed out
// by Entries, so it must stay the bare link name.
std::string NameOf(const QTableWidgetItem* link) {
    return link->text().toStdString();
}

bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
    return std::any_of(patterns.begin(), patterns.end(), [&name](const std::string& pattern) {
        return MatchesPattern(pattern, name);
    });
}

// The first occurrence keeps its place and later ones are dropped, so the order of the calls in
// Entries is the order of the result.
void AddOnce(std::vector<std::string>& entries, const std::string& entry) {
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
        entries.push_back(entry);
    }
}

}  // namespace

LinksPage::LinksPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet4");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // One frame without a title, as on the other pages, so that the list keeps the most rows.
    auto* box = Placed<QGroupBox>(this, "GroupBox7", "", {0, 0});
    layout->addWidget(box);
    ppp_ = Placed<QCheckBox>(box, "CheckBox6", "PPP-соединения (модем, PPPoE, VPN)", {0, 0});
    metered_ = Placed<QCheckBox>(box, "CheckBox7", "Лимитные соединения", {0, 0});
    // The list has to exist before the field is connected, because the slot walks its rows.
    // Arrange comes last, as it puts all four controls into layouts.
    BuildList(box);
    names_ = new QLineEdit(box);
    names_->setObjectName("LinkNames");
    names_->setFrame(false);
    names_->setFixedHeight(kFieldHeight);
    connect(names_, &QLineEdit::textChanged, this, &LinksPage::ShowRowsTheNamesMatch);
    Arrange(box);
}

// The list is a grid like the main window's table: rows and a fixed header row 15 pixels high.
void LinksPage::BuildList(QWidget* box) {
    list_ = new QTableWidget(0, kColumns, box);
    list_->setObjectName("LinksList");
    list_->setHorizontalHeader(new FixedHeaderRow(kRowHeight, list_));
    list_->setHorizontalHeaderLabels({"Соединение", "Тип", "Лимитное", "Связь"});
    list_->verticalHeader()->hide();
    // The minimum is lowered as well, since by default it comes from the font and may be more than
    // 15 pixels.
    list_->verticalHeader()->setMinimumSectionSize(kRowHeight);
    list_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resize modes belong to the header object, so they are set after the new header is in place.
    // The general call covers all columns, so the name column's own mode must follow it.
    QHeaderView* header = list_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kName, QHeaderView::Stretch);
}

// The boxes one under the other, indented like those of the other pages, the list below them
// taking what height is left, and the field's row at the bottom.
void LinksPage::Arrange(QWidget* box) {
    auto* choices = new QVBoxLayout;
    choices->setContentsMargins(5, 0, 0, 0);
    choices->setSpacing(0);
    for (QCheckBox* choice : {ppp_, metered_}) {
        choice->setFixedHeight(kBoxPitch);
        choices->addWidget(choice);
    }
    auto* namesRow = new QHBoxLayout;
    namesRow->setSpacing(4);
    namesRow->addWidget(Placed<QLabel>(box, "Label14", "Другие имена:", {0, 0}));
    namesRow->addWidget(names_, 1);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(3, 1, 3, 3);
    layout->setSpacing(2);
    layout->addLayout(choices);
    layout->addWidget(list_, 1);
    layout->addLayout(namesRow);
}

void LinksPage::ShowPresentLinks(const std::vector<PresentLink>& links) {
    list_->setRowCount(static_cast<int>(links.size()));
    for (int row = 0; row < list_->rowCount(); ++row) {
        const PresentLink& link = links[static_cast<std::size_t>(row)];
        const QString texts[kColumns] = {QString::fromStdString(link.name), KindText(link.kind),
                                         MeteredText(link.metered), link.up ? "есть" : "нет"};
        for (int column = 0; column < kColumns; ++column) {
            auto* cell = new QTableWidgetItem(texts[column]);
            // Enabled alone leaves a cell neither selectable nor editable; the name cell gets its
            // check box flag below.
            cell->setFlags(Qt::ItemIsEnabled);
            list_->setItem(row, column, cell);
        }
        list_->item(row, kName)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Qt draws a box only for a cell that has a check state, so the unchecked state must be
        // set too.
        list_->item(row, kName)->setCheckState(Qt::Unchecked);
    }
}

void LinksPage::ShowLinks(const std::vector<std::string>& entries) {
    const CountedLinks links = CountedLinks::FromEntries(entries);
    ppp_->setChecked(links.ppp);
    metered_->setChecked(links.metered);
    // A working copy from which each row takes its name; what is left goes to the field. With eth0
    // and wlan0 present, the names "eth0" and "wwan*" check the eth0 row and leave "wwan*" to be
    // typed. Names are compared exactly here, so a pattern checks no row at this point.
    std::vector<std::string> others = links.names;
    for (int i = 0; i < list_->rowCount(); ++i) {
        QTableWidgetItem* link = list_->item(i, kName);
        const auto named = std::find(others.begin(), others.end(), NameOf(link));
        // Frees a row held by the earlier text. Left disabled, it would pass for held already, and
        // the choice set here would not be saved as its own.
        link->setFlags(link->flags() | Qt::ItemIsEnabled);
        link->setCheckState(named != others.end() ? Qt::Checked : Qt::Unchecked);
        if (named != others.end()) {
            others.erase(named);
        }
    }
    QStringList typed;
    for (const std::string& name : others) {
        typed.append(QString::fromStdString(name));
    }
    names_->setText(typed.join(", "));
    // setText signals only a changed text, but the rows were just reset and need matching even
    // when the text is the same. If the signal has already done it, this second call changes
    // nothing.
    ShowRowsTheNamesMatch();
}

std::vector<std::string> LinksPage::TypedNames() const {
    // A text that ParseList gives no value for counts as no names at all.
    return ParseList(names_->text().toStdString()).value_or(std::vector<std::string>{});
}

// A row that a name or pattern of the field matches is counted through the field: it shows
// checked but cannot be changed, as changing it would not change what counts, and the pattern
// stays the one entry. Its own box comes back as it was when the field no longer matches it.
void LinksPage::ShowRowsTheNamesMatch() {
    const std::vector<std::string> typed = TypedNames();
    for (int i = 0; i < list_->rowCount(); ++i) {
        QTableWidgetItem* link = list_->item(i, kName);
        const bool matched = Matches(typed, NameOf(link));
        const bool held = !(link->flags() & Qt::ItemIsEnabled);
        // The own choice is saved before the check is forced. For a row wwan0 left unchecked,
        // typing "wwan*" stores Unchecked and shows it checked; deleting the pattern brings
        // Unchecked back. A row already held is skipped, since saving again would store the forced
        // check as the user's choice.
        if (matched && !held) {
            link->setData(kOwnChoiceRole, link->checkState());
            link->setCheckState(Qt::Checked);
            link->setFlags(link->flags() & ~Qt::ItemIsEnabled);
        } else if (!matched && held) {
            link->setFlags(link->flags() | Qt::ItemIsEnabled);
            link->setCheckState(link->data(kOwnChoiceRole).value<Qt::CheckState>());
        }
    }
}

std::vector<std::string> LinksPage::Entries() const {
    std::vector<std::string> entries;
    if (ppp_->isChecked()) {
        entries.emplace_back(kPppLinks);
    }
    if (metered_->isChecked()) {
        entries.emplace_back(kMeteredLinks);
    }
    for (int i = 0; i < list_->rowCount(); ++i) {
        const QTableWidgetItem* link = list_->item(i, kName);
        // A held row looks checked but is passed over, because the field supplies its entry: with
        // "wwan*" typed, the result has "wwan*" and not "wwan0" beside it.
        if ((link->flags() & Qt::ItemIsEnabled) && link->checkState() == Qt::Checked) {
            AddOnce(entries, NameOf(link));
        }
    }
    for (const std::string& name : TypedNames()) {
        AddOnce(entries, name);
    }
    if (entries.empty()) {
        throw std::runtime_error("Выберите хотя бы одно соединение");
    }
    return entries;
}

std::vector<QWidget*> LinksPage::Fields() const {
    return {names_};
}

void LinksPage::PaintList(const TSchemeRec& scheme) {
    Paint(list_, QPalette::Base, scheme.WindowColor);
    // The cast relies on BuildList having installed a FixedHeaderRow; another header class there
    // would make it invalid.
    static_cast<FixedHeaderRow*>(list_->horizontalHeader())->SetFace(ColourOf(scheme.AccentColor));
}

std::vector<std::pair<const char*, QString>> LinksPage::Hints() {
    const QString names =
        "Имена соединений через запятую, например usb0, или шаблоны вроде wwan*: звёздочка "
        "заменяет любые символы. Так Orvetto будет считать и те соединения, которых сейчас нет "
        "в списке.";
    // The keys repeat the object names set while the page is built, so renaming a control means
    // changing its key here too.
    return {
        {"CheckBox6",
         "Orvetto считает время подключений через модем, PPPoE и VPN. Если вы выходите в "
         "интернет по телефонной линии, оставьте эту опцию включённой."},
        {"CheckBox7",
         "Orvetto считает время соединений, которые система называет лимитными: в Linux их "
         "отмечает NetworkManager, в Windows это мобильные модемы. Включите, если платите за "
         "время через 3G/4G."},
        {"LinksList",
         "Соединения, которые есть у вас сейчас. Отметьте те, время которых нужно считать. "
         "Строку, отмеченную шаблоном из поля «Другие имена», снимите в этом поле."},
        {"Label14", names},
        {"LinkNames", names},
        {"GroupBox7", ""},
    };
}

bool SameLinksCounted(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    auto counted = [](const std::vector<std::string>& entries) {
        CountedLinks links = CountedLinks::FromEntries(entries);
        // Sorting removes the order and brings equal names together, which unique needs, as it
        // drops only neighbours. The names wlan0, eth0, eth0 and the names eth0, wlan0 both become
        // eth0, wlan0.
        std::sort(links.names.begin(), links.names.end());
        links.names.erase(std::unique(links.names.begin(), links.names.end()), links.names.end());
        return links;
    };
    return counted(a) == counted(b);
}

}  // namespace orvetto

/*
 * Gives screen readers a combo-box interface for every non-editable combo box that has an
 * accessible name, reporting that name as its Name and the shown entry as its Value, with the
 * pop-up view as its only child. NameComboBoxesByCaption registers the factory; for any other
 * object the factory returns nullptr, so Qt's own interface is used.
 */
#include "common/ui/accessiblecombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace wren {

namespace {

class CaptionedComboBox final : public QAccessibleWidget {
public:
    explicit CaptionedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return box()->accessibleName();
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    // The pop-up list, as Qt's own combo box offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        // The list's own accessible interface is handed back, so entries are read by Qt's
        // item-view support.
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        // Both actions simply open the pop-up; unknown names do nothing.
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(object()); }
};

QAccessibleInterface* CaptionedComboBoxes(const QString& className, QObject* object)
{
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    // Editable or unnamed boxes fall back to Qt's default naming.
    if (!box || box->isEditable() || box->accessibleName().isEmpty())
        return nullptr;
    return new CaptionedComboBox(box);
}

}  // namespace

void NameComboBoxesByCaption()
{
    // A function-local static runs its initializer once, so the factory is installed only on the
    // first call.
    static const bool installed = (QAccessible::installFactory(CaptionedComboBoxes), true);
    Q_UNUSED(installed);
}

}  // namespace wren

/*
 * Checks attribute rows from the bottom up: first comparison and equality of single rows, then
 * masking of passwords, then the model, and last the sorting and filtering proxy over it.
 * Data-driven tests take their cases from the _data slot of the same name. The table tests either
 * click a real header in a shown view or call the proxy directly, and read the result back as the
 * texts of one column.
 */
#include "browse/AttributeRow.h"
#include "browse/AttributeRowModel.h"
#include "browse/AttributeTypeLookup.h"
#include "browse/EntryTableView.h"
#include "ui/SortableTableProxy.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

#include <algorithm>

#include "TestSettings.h"

namespace {

// Builds a row with no value object, whose size is the length of the value in UTF-8 bytes, not in
// characters. The sizes expected in the model and sorting tests come from here.
AttributeRow row(const QString &name, const QString &value, bool required = false,
                 const QString &type = QStringLiteral("Text"))
{
    return AttributeRow(name, value, required, type, std::nullopt, int(value.toUtf8().size()));
}

// Reduces a comparison result to -1, 0 or 1, so that the tests fix its sign but not its magnitude:
// 7 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

// Attribute rows, their order and equality, and the sortable table over them
// as a user clicks its headers.
class TestAttributeRows : public QObject
{
    Q_OBJECT

    static QStringList column(const QAbstractItemModel &m, int c)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, c).data().toString();
        return out;
    }

    // Clicks the middle of a section, given by its logical index. The event goes to the header's
    // viewport, and sectionViewportPosition already allows for scrolling.
    static void clickHeader(QTableView &view, int section)
    {
        QHeaderView *h = view.horizontalHeader();
        const QPoint p(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    }

private Q_SLOTS:
    void rowOrder_data()
    {
        QTest::addColumn<AttributeRow>("a");
        QTest::addColumn<AttributeRow>("b");
        QTest::addColumn<int>("expected");
        const AttributeRow oc = row("objectClass", "top", true, "ObjectClass");
        QTest::newRow("objectClass first") << oc << row("cn", "x", true) << -1;
        // The objectClass rank comes from the type text without regard to case. This row is not
        // required, yet it still goes before a required one.
        QTest::newRow("objectClass ignoring case") << row("objectClass", "top", false, "OBJECTCLASS")
                                                   << row("cn", "x", true) << -1;
        // A null type must compare without trouble and simply rank as an ordinary attribute.
        QTest::newRow("no type is not objectClass") << row("cn", "x", true, QString()) << oc << 1;
        // Being required outweighs having a value: the empty sn goes before the filled cn.
        QTest::newRow("required empty before optional valued") << row("sn", "", true) << row("cn", "x") << -1;
        QTest::newRow("valued before empty, same attribute") << row("mail", "a@b") << row("mail", "") << -1;
        QTest::newRow("null value counts as empty") << row("mail", QString()) << row("mail", "") << 0;
        // By character code "D" would go before "c", so -1 shows that case is ignored.
        QTest::newRow("name ignoring case") << row("cn", "x") << row("Description", "y") << -1;
        // Names that differ just in case are still ordered, by exact comparison: "C" is before
        // "c".
        QTest::newRow("exact tie-break") << row("CN", "x") << row("cn", "y") << -1;
        // Two filled values of one attribute compare as 0 although "b" and "a" differ. Sorting
        // relies on this to keep the order in which values were read.
        QTest::newRow("values of one attribute equal") << row("cn", "b") << row("cn", "a") << 0;
    }
    void rowOrder()
    {
        QFETCH(AttributeRow, a);
        QFETCH(AttributeRow, b);
        QFETCH(int, expected);
        QCOMPARE(sign(a.compareTo(b)), expected);
        // Swapping the operands must flip the sign, or keep 0.
        QCOMPARE(sign(b.compareTo(a)), -expected);
    }

    // Tries all 1000 triples of ten rows against the rules that the standard sort algorithms
    // demand of operator<. An order that breaks them makes sorting undefined. The rows mix null
    // and empty values, null types, names differing in case and a default-made row, where such
    // rules break most easily.
    void orderIsStrictWeak()
    {
        const QList<AttributeRow> rows{
            row("objectClass", "top", true, "ObjectClass"), row("objectClass", "person", false, "ObjectClass"),
            row("cn", "x", true, QString()),  row("cn", "", true, QString()), row("CN", "y"), row("cn", "y"),
            row("sn", ""),                     row("sn", QString(), false, QString()), row("mail", "m", true),
            AttributeRow(),
        };
        for (const AttributeRow &a : rows) {
            QVERIFY(!(a < a));
            for (const AttributeRow &b : rows) {
                QVERIFY(!(a < b && b < a));
                for (const AttributeRow &c : rows) {
                    if (a < b && b < c)
                        QVERIFY(a < c);
                    // Rows count as equivalent when neither is before the other. This must carry
                    // over too: if a ties with b and b with c, then a ties with c.
                    const bool abEq = !(a < b) && !(b < a);
                    const bool bcEq = !(b < c) && !(c < b);
                    if (abEq && bcEq)
                        QVERIFY(!(a < c) && !(c < a));
                }
            }
        }
    }

    void entrySortKeepsReadOrderOfValues()
    {
        QList<AttributeRow> rows{row("mail", "second"), row("description", ""),
                                 row("objectClass", "person", true, "ObjectClass"), row("sn", "", true),
                                 row("mail", "first-read"), row("objectClass", "top", true, "ObjectClass")};
        // The sort has to be stable, as values of one attribute tie: "second" was read before
        // "first-read" and must stay there. The required but empty sn goes ahead of the filled
        // mail, and the optional empty description ends up last.
        std::stable_sort(rows.begin(), rows.end());
        QStringList got;
        for (const AttributeRow &r : rows)
            got << r.attributeName + "=" + r.valueText;
        QCOMPARE(got, QStringList({"objectClass=person", "objectClass=top", "sn=", "mail=second",
                                   "mail=first-read", "description="}));
    }

    void equality()
    {
        // A null and an empty value are equal, and so are names that differ in case.
        QVERIFY(row("CN", QString()) == row("cn", ""));
        QVERIFY(row("cn", "Alice") == row("CN", "alice"));
        QVERIFY(!(row("cn", "alice") == row("cn", "bob")));
        // Both rows keep the same display text from here on, so just the bytes in valueObject can
        // tell them apart.
        AttributeRow withBytes = row("jpegPhoto", "{Binary Data}");
        withBytes.valueObject = QByteArray("\xff\xd8", 2);
        AttributeRow otherBytes = withBytes;
        QVERIFY(withBytes == otherBytes);
        otherBytes.valueObject = QByteArray("\xff\xd9", 2);
        QVERIFY(!(withBytes == otherBytes));
        // Bytes on one side and none on the other also make the rows unequal.
        otherBytes.valueObject.reset();
        QVERIFY(!(withBytes == otherBytes));
        // Flags and type take no part.
        AttributeRow flagged = row("cn", "x", true, "Other");
        flagged.newValue = true;
        QVERIFY(flagged == row("cn", "x"));
        const AttributeRow added = AttributeRow::newValueRow("mail", "", false, "Text");
        // A row for a value yet to be entered starts as multi-valued, with no value object and
        // size 0.
        QVERIFY(added.newValue && added.multiValued && !added.valueObject && added.size == 0);
    }

    void passwordIsMasked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // The mask is eight bullets whatever the length of the value, so "secret" with its six
        // letters does not give its length away.
        const QString bullets = QString(8, QChar(0x2022));
        // A scheme in braces at the start stays readable, and what follows it is masked.
        QTest::newRow("hashed") << "userPassword" << "{SSHA}/y3I1aeuTsy5FhAqjtAVKqCHfCypbz/p" << "{SSHA}" + bullets;
        QTest::newRow("plain") << "userpassword" << "secret" << bullets;
        // Without a closing brace there is no scheme, so the whole value is masked.
        QTest::newRow("no brace end") << "userPassword" << "{secret" << bullets;
        // An empty password shows as empty, which lets the user see that none is set.
        QTest::newRow("empty") << "userPassword" << "" << "";
        // Options after the semicolon do not stop the name from matching.
        QTest::newRow("with an option") << "userPassword;lang-en" << "{MD5}abc" << "{MD5}" + bullets;
        QTest::newRow("other attribute") << "cn" << "{SSHA}abc" << "{SSHA}abc";
    }
    void passwordIsMasked()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        AttributeRowModel model;
        model.setRows({row(name, value)});
        // columnOf turns the column's identifier into its position in the model, so the test does
        // not depend on the column order.
        QCOMPARE(model.index(0, model.columnOf(AttributeRowModel::ValueColumn)).data().toString(), shown);
        // What the code compares stays the real value.
        QCOMPARE(model.row(0).valueText, value);
    }

    void passwordEditorAttributesAreSecrets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("secret");
        QTest::newRow("userPassword") << "userPassword" << true;
        QTest::newRow("userPassword with an option") << "USERPASSWORD;x-old" << true;
        // This name counts as a password attribute just because the test's preferences assign it
        // the Password Editor.
        QTest::newRow("given the Password Editor") << "description" << true;
        QTest::newRow("that one with an option") << "description;lang-de" << true;
        QTest::newRow("text attribute") << "cn" << false;
        QTest::newRow("image attribute") << "jpegPhoto" << false;
    }
    void passwordEditorAttributesAreSecrets()
    {
        QFETCH(QString, name);
        QFETCH(bool, secret);
        // Declared before the settings, so that the directory outlives the store built on its
        // path.
        QTemporaryDir home;
        const std::unique_ptr<SettingsStore> settings = makeTestSettings(home.path());
        // The editor is assigned before the lookup is made, and under the plain name: the
        // "description;lang-de" case has to find it with its option ignored.
        settings->preferences().attributeEditors.insert(
            QStringLiteral("description"), EditorDescription(QStringLiteral("description"), QStringLiteral("description"),
                                                             QStringLiteral("Password Editor"), true));
        const AttributeTypeLookup lookup(nullptr, settings.get());
        QCOMPARE(lookup.isPasswordAttribute(name), secret);
        // A row marked by the reader is shown masked whatever its name.
        AttributeRow marked = row(name, QStringLiteral("{SSHA}abc"));
        marked.secret = lookup.isPasswordAttribute(name);
        // The text shows unchanged exactly when the attribute is no secret: "cn" keeps
        // "{SSHA}abc", "description" must not.
        QCOMPARE(marked.shownValueText() == QStringLiteral("{SSHA}abc"), !secret);
    }

    void entryTableColumnsShowTheirTexts()
    {
        EntryTableView view;
        view.resize(640, 300);
        view.show();
        // Column widths are measured on a window that is really on screen, at its final size.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setRows({row("telephoneNumber", "+1 555 0100", false, "Telephone Number"),
                      row("modifyTimestamp", "20261231091945Z", false, "Generalized Time"),
                      row("cn", "Alice", true, "Text")});
        // Headers and Type texts fit their columns; the Value column keeps
        // the rest.
        QHeaderView *header = view.horizontalHeader();
        for (int c = 0; c < view.model()->columnCount(); ++c)
            QVERIFY2(view.columnWidth(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
        const int type = view.rowModel()->columnOf(AttributeRowModel::TypeColumn);
        for (int r = 0; r < view.model()->rowCount(); ++r) {
            const QString text = view.model()->index(r, type).data().toString();
            // The width must exceed the bare text, since a cell also needs room for its margins.
            QVERIFY2(view.columnWidth(type) > view.fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
        int total = 0;
        for (int c = 0; c < view.model()->columnCount(); ++c)
            total += view.columnWidth(c);
        // The columns together must fit the viewport, so that no sideways scrolling is needed.
        QVERIFY(total <= view.viewport()->width());
    }

    void modelColumns()
    {
        AttributeRowModel model;
        model.setRows({row("sn", "Smith", true, "Text")});
        QStringList headers, cells;
        for (int c = 0; c < model.columnCount(); ++c) {
            headers << model.headerData(c, Qt::Horizontal).toString();
            cells << model.index(0, c).data().toString();
        }
        QCOMPARE(headers, QStringList({"Attribute Name", "Value", "Size", "Type", "Required"}));
        // Cells give display texts: size 5 is the byte count of "Smith", and a required row reads
        // "Y".
        QCOMPARE(cells, QStringList({"sn", "Smith", "5", "Text", "Y"}));
    }

    // Repeated clicks on one header go through ascending, descending and unsorted. The proxy's row
    // order, the header's arrow and the active sorter must agree at each step.
    void headerClicksCycle()
    {
        AttributeRowModel model;
        model.setRows({row("b", "2"), row("c", "10"), row("A", "1"), row("d", "")});
        SortableTableProxy proxy;
        proxy.setSourceModel(&model);
        // One sorter for each column, added in column order.
        for (int c = 0; c < model.columnCount(); ++c)
            proxy.addSorter(std::make_unique<AttributeRowSorter>(&model, c));
        QTableView view;
        view.setModel(&proxy);
        proxy.attachHeader(view.horizontalHeader());
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QHeaderView *header = view.horizontalHeader();
        // The order of the model, to which the third click must return.
        const QStringList input{"b", "c", "A", "d"};

        clickHeader(view, 0);
        QCOMPARE(column(proxy, 0), QStringList({"A", "b", "c", "d"}));
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        clickHeader(view, 0);
        QCOMPARE(column(proxy, 0), QStringList({"d", "c", "b", "A"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        clickHeader(view, 0);
        QCOMPARE(column(proxy, 0), input);
        QCOMPARE(proxy.activeSorter(), nullptr);
        // Section -1 means that the header shows no arrow.
        QCOMPARE(header->sortIndicatorSection(), -1);
        QCOMPARE(proxy.sorter(0)->direction(), -1);

        // Another column starts at ascending; sizes sort as numbers.
        clickHeader(view, 0);
        clickHeader(view, 2);
        // The values "2", "10", "1" and the empty one have sizes 1, 2, 1 and 0, hence this result.
        QCOMPARE(column(proxy, 2), QStringList({"0", "1", "1", "2"}));
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void equalKeysKeepModelOrder()
    {
        AttributeRowModel model;
        model.setRows({row("x", "1", true), row("y", "2"), row("z", "3", true), row("w", "4")});
        SortableTableProxy proxy;
        proxy.setSourceModel(&model);
        const int required = model.columnOf(AttributeRowModel::RequiredColumn);
        proxy.addSorter(std::make_unique<AttributeRowSorter>(&model, required));
        proxy.headerClicked(required);
        // Ascending puts the rows that are not required first. Within each group the model's order
        // stays.
        QCOMPARE(column(proxy, 0), QStringList({"y", "w", "x", "z"}));
        proxy.headerClicked(required);
        // Descending swaps the groups but not the rows inside them: a plain reversal would give z,
        // x, w, y.
        QCOMPARE(column(proxy, 0), QStringList({"x", "z", "y", "w"}));
        // A column without sorter ignores clicks.
        proxy.headerClicked(0);
        // Column 0 has no sorter here, so the click leaves the earlier sorting active.
        QCOMPARE(proxy.activeSorter(), proxy.sorter(required));
    }

    void rowFilter()
    {
        AttributeRowModel model;
        model.setRows({row("cn", "x", true), row("mail", ""), row("sn", "s")});
        SortableTableProxy proxy;
        proxy.setSourceModel(&model);
        // The filter is given row numbers of the source model, not of the proxy. It holds the
        // model by reference, so the model must live as long as the filter is in use.
        proxy.setRowFilter([&model](int r) { return !model.row(r).valueText.isEmpty(); });
        QCOMPARE(column(proxy, 0), QStringList({"cn", "sn"}));
        // An empty function removes the filter, and the hidden mail row comes back.
        proxy.setRowFilter({});
        QCOMPARE(proxy.rowCount(), 3);
    }
};

// Supplies main() with an application object, which the view tests need for their widgets.
QTEST_MAIN(TestAttributeRows)
#include "tst_AttributeRows.moc"

#pragma once

#include "tobjectddl.h"
#include "tobjecttree.h"
#include "toracledataset.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAppContext;
class TNo3dComboBox;
class TResultGrid;

// The schema browser's child window: the object tree of one schema on the left, and on the
// right the statement text, data, comment and dictionary rows of the selected object, with the
// actions that change it.
class TBrowseDBForm : public QWidget
{
    Q_OBJECT
public:
    enum Page { StructurePage = 0, DataPage = 1, CommentsPage = 2, ObjectInfoPage = 3 };

    explicit TBrowseDBForm(TAppContext *context, QWidget *parent = nullptr);
    ~TBrowseDBForm() override;

    TObjectTree &objectTree() { return m_tree; }
    // The table or view whose text RichEdit holds; empty when none.
    QString ShownStructureName() const { return m_ddl.ShownStructureName; }
    TOracleDataSet *AnswerTable() { return &m_answerTable; }
    // The Structure text, which find and replace search.
    QPlainTextEdit *structureText() const { return RichEdit; }
    // The tree item that mirrors the node, null when it is not shown.
    QTreeWidgetItem *itemOf(const TBrowserNode *node) const;
    TExplorerObject *selectedObject() const;

    void BrowserChange();
    void PageControl1Change();
    void FormActivate();
    void CommentEditKeyUp();
    void BtnCommentClick();
    void Deletedatainthistable1Click();
    void DropthisTable1Click();
    void Recompile1Click();
    void TriggerItemClick();
    void Analyze1Click();
    void Refresh1Click();
    void PopupMenu1Popup();
    void Edit1Click();
    // The Structure tab's "Full DDL" box: kept in the registry, and the shown table's or view's
    // text written again.
    void FullDdlCheckClick(bool on);

signals:
    // The Structure text is to be opened in a new worksheet.
    void editRequested(const QString &text);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FormCreate();
    void ComboBox1Change();
    void BrowserExpanding(QTreeWidgetItem *item);
    void rebuildTree();
    void mirrorChildren(QTreeWidgetItem *item, TBrowserNode *node);
    QTreeWidgetItem *newItem(TBrowserNode *node);
    void setImage(TBrowserNode *node, int image);
    void removeNode(TBrowserNode *node);

    void ShowObject(const TExplorerObject &o);
    void ShowData(const TExplorerObject &o);
    void GetTableComments(const TExplorerObject &o);
    void ShowObjectInfo(const QString &name, const QString &owner);
    void ShowTableSegmentInfo(const QString &name, const QString &owner);
    void ShowIndexSegmentInfo(const QString &name, const QString &owner);
    // The dictionary row of a table or index joined with its segment, into Grid2.
    void ShowSegmentInfo(const QString &dictionary, const QString &joinColumn,
                         const QString &nameColumn, const QString &name, const QString &owner);
    void fillGrid(QTableWidget *grid, const QStringList &sql);
    void writeStructure();
    // The selected table; null, after saying so, for any other kind.
    TExplorerObject *selectedTable();
    bool IsObjectValid(const TExplorerObject &o);
    bool connected() const;
    int page() const;

    TAppContext *m_context;
    TObjectTree m_tree;
    TObjectDdl m_ddl;
    TOracleDataSet m_answerTable;
    // The record whose comment CommentEdit holds, so that a tab change reads it only once.
    const TExplorerObject *m_commentShownFor = nullptr;

    QTreeWidget *Browser;
    TNo3dComboBox *ComboBox1;
    QToolButton *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton1, *SpeedButton2;
    QTabWidget *PageControl1;
    QCheckBox *FullDdlCheck;
    QPlainTextEdit *RichEdit;
    TResultGrid *DBGrid2;
    QPlainTextEdit *CommentEdit;
    QPushButton *BtnComment;
    QTableWidget *Grid1, *Grid2;
    QMenu *PopupMenu1;
    QAction *TriggerItem;
};

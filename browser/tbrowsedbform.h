#pragma once

#include "tobjectddl.h"
#include "tobjecttree.h"
#include "toracledataset.h"

#include <QWidget>

#include <functional>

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

    // What a selection or a tab change reads for the object's pages: decided on the window's
    // thread from the tab that shows, read in a work, then shown.
    struct PageReads;
    void ShowObject(const TExplorerObject &o);
    // Which pages of o the current tab needs read; the Data tab's statement into r.
    void planData(const TExplorerObject &o, PageReads &r) const;
    void planInfo(const TExplorerObject &o, PageReads &r) const;
    // Reads them in a work and shows them; false when the user cancelled.
    bool readPages(const TExplorerObject &o, PageReads &r, const QString &what);
    // Runs a work of this window; while a work reopens the Data tab's data set (holdData), its
    // views let go of the rows.
    bool runWork(const QString &what, bool holdData, const std::function<void()> &work);
    // In a work: the Data tab's data set closed and opened on sql (left closed when it is empty).
    void reopenData(const QString &sql);
    // The object is shown, or the tab filled, once the session is free.
    void showWhenFree(bool wholeObject);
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
    // What waits for the session: nothing, the current tab, or the whole selected object.
    enum class Pending { Nothing, Tab, Object } m_pending = Pending::Nothing;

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

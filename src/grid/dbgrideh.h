// The data grid: a window that shows the records of a dataset in rows and its fields in columns,
// with a title row, an indicator column with record numbers, a filter row, sort markers, a
// rectangle selection and column width fitting.
//
// The grid is a model: its columns, widths, scroll position, current cell and selection live
// here, and it paints itself in portable code on the canvas that the platform hands over (a
// custom window, os/peer.h). Values are read by record number through the dataset's row view
// (TDataSet::RowOfRecNo, TField::AsStringAt), so drawing a screen costs the same at any depth
// and never moves the current record.
//
// Its parts: dbgrideh.cpp (columns, settings, the data link, selection, filter and sorting),
// dbgridehgeometry.cpp (where cells lie, width fitting), dbgridehpaint.cpp (painting),
// dbgridehinput.cpp (navigation, scroll bar, mouse), dbgridehcells.h (a cell's sizes and text).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/db.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"

namespace grid {

using ui::String;
using ui::TColor;
using ui::TNotifyEvent;
using ui::TObject;
using ui::TRect;

class TCustomDBGridEh;
class TColumnEh;

enum TSTFilterLocationEh { stflUnderTitleFilterEh, stflInTitleFilterEh };
enum TSTFilterButtonDrawTimeEh { fbdtAlwaysEh, fbdtWhenRowHotEh, fbdtWhenCellHotEh, fbdtNeverEh };
enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = ui::TSet<TGridDrawStateItem>;

// Column and row of a cell. In grid coordinates column 0 is the indicator (when shown) and the
// title rows come first; in area coordinates (AreaCell) X is the column's index in Columns and
// Y the data row counted from the top data row on screen.
struct TGridCoord {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

enum TGridOption {
  dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
  dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
using TDBGridOptions = ui::TSet<TGridOption>;

enum TGridOptionEh {
  dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart, dghHighlightFocus,
  dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking,
  dghEnterAsTab, dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight,
  dghDblClickOptimizeColWidth, dghDialogFind, dghRecordMoving, dghShowRecNo, dghColumnResize,
  dghColumnMove, dghAutoFitRowHeight, dghHotTrack, dghExtendVertLines
};
using TDBGridEhOptions = ui::TSet<TGridOptionEh>;

enum TGridSelectionTypeEh { gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll };
using TDBGridEhAllowedSelections = ui::TSet<TGridSelectionTypeEh>;

enum TGridIndicatorOptionEh { gioShowRowIndicatorEh, gioShowRecNoEh, gioShowRowselCheckboxesEh };
using TGridIndicatorOptionsEh = ui::TSet<TGridIndicatorOptionEh>;

enum THorzCellAreaTypeEh { hctIndicatorEh, hctDataEh };
enum TVertCellAreaTypeEh { vctTitleEh, vctSubTitleEh, vctDataEh };
struct TCellAreaTypeEh {
  THorzCellAreaTypeEh HorzType = hctDataEh;
  TVertCellAreaTypeEh VertType = vctDataEh;
};

enum TGridSelectionDrawStyleEh { gsdsDefaultEh, gsdsClassicEh, gsdsGridThemedEh };

// The colours of the lines between the data cells and between the fixed cells (titles,
// indicator).
constexpr TColor kGridDataLineColor = ui::clSilver;
constexpr TColor kGridFixedLineColor = ui::clBtnShadow;

// Colours shared by the grids that have no style of their own (all of them, for now).
struct TDBGridEhStyle {
  TColor SelectionInactiveColor = ui::clBtnFace;  // the selection while the grid has no focus
};
TDBGridEhStyle& DBGridEhDefaultStyle();

// The kinds of entry of a filter cell's list (the Objects of its items).
enum TFilterListEntryEh : std::intptr_t {
  fleValueEh = 0,       // a value: the column keeps the records holding exactly that value
  fleAllEh = 1,         // "(All)": the column's filter is emptied
  fleBlanksEh = 2,      // "(Blanks)": null, or for text also the empty text
  fleNotBlanksEh = 3,   // "(Not blanks)"
  fleMoreEh = 4,        // "..." at the end of a list cut short; chooses nothing
};
// The most distinct values a filter cell's list offers (the first in the column's order).
constexpr int kMaxFilterListValues = 200;

// Whether the grid's searches (the search panel, the find dialog) look at a field's values:
// every field but binary blobs and arrays, which show only a placeholder.
bool SearchesField(const data::TField& field);

// The fields that a column shows (one for the grid's plain columns).
using TColumnFieldsArrEh = std::vector<data::TField*>;

// ---------------------------------------------------------------------------------------------
class TColumnTitleEh {
 public:
  explicit TColumnTitleEh(TColumnEh* column);
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  ui::TFont& Font() { return font_; }
  const ui::TFont& Font() const { return font_; }
  TSortMarkerEh SortMarker() const { return sortMarker_; }
  void SetSortMarker(TSortMarkerEh marker);
  bool TitleButton = false;

 private:
  friend class TCustomDBGridEh;
  TColumnEh* column_;
  String caption_;
  ui::TFont font_;
  TSortMarkerEh sortMarker_ = smNoneEh;
};

struct TColumnSTFilterEh {
  String ExpressionStr;  // the filter cell's text; empty: no filter
  bool Visible = true;
};

class TColumnEh {
 public:
  TColumnEh(TCustomDBGridEh* grid, data::TField* field, int index);
  TColumnEh(const TColumnEh&) = delete;
  TColumnEh& operator=(const TColumnEh&) = delete;

  TCustomDBGridEh* Grid() const { return grid_; }
  // The bound field; nullptr once its dataset has closed.
  data::TField* Field() const;
  const String& FieldName() const { return fieldName_; }
  int Index() const { return index_; }

  int Width() const { return width_; }
  void SetWidth(int width);  // capped at MaxWidth; at least 0
  // The widest the column may become, by setting, fitting or dragging; 0: no limit.
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int width);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  ui::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(ui::TAlignment alignment);

  TColumnTitleEh& Title() { return title_; }
  const TColumnTitleEh& Title() const { return title_; }
  TColumnSTFilterEh STFilter;

  // The text the column shows for the current record, and for a record number (of a memo:
  // as much of its start as a cell can show).
  String DisplayText() const;
  String DisplayTextAt(int recNo) const;
  // The same with a memo's whole text (raises EDatabaseError when it cannot be read): what a
  // copy takes.
  String ValueTextAt(int recNo) const;

 private:
  friend class TCustomDBGridEh;
  friend class TDBGridColumnsEh;
  TCustomDBGridEh* grid_;
  data::TField* field_;
  String fieldName_;
  int fieldIndex_ = 0;
  int index_;
  int width_ = 64;
  int maxWidth_ = 0;
  bool endEllipsis_ = false;
  bool visible_ = true;
  ui::TAlignment alignment_ = ui::taLeftJustify;
  TColumnTitleEh title_;
};

class TDBGridColumnsEh {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Raise EListError for an index outside 0 .. Count() - 1.
  TColumnEh* Items(int index) const;
  TColumnEh* operator[](int index) const { return Items(index); }

 private:
  friend class TCustomDBGridEh;
  std::vector<std::unique_ptr<TColumnEh>> items_;
};

// What the grid draws in one cell; the drawing event may change it.
struct TColCellParamsEh {
  String Text;
  int Col = 0;  // grid column
  int Row = 0;  // grid row, counted with the title rows
  TGridDrawState State;
  ui::TFont* Font = nullptr;
  TColor Background = ui::clWindow;
  ui::TAlignment Alignment = ui::taLeftJustify;
};

using TDrawColumnEhCellEvent =
    std::function<void(TCustomDBGridEh* Sender, TGridCoord Cell, TGridCoord AreaCell,
                       TColumnEh* Column, const TRect& ARect, TColCellParamsEh& Params,
                       bool& Processed)>;
using TGridEhCellMouseEvent =
    std::function<void(TCustomDBGridEh* Grid, TGridCoord Cell, ui::TMouseButton Button,
                       ui::TShiftState Shift, int X, int Y, bool& Processed)>;
using TDBGridEhFillSTFilterListValuesEvent = std::function<void(
    TCustomDBGridEh* Sender, TColumnEh* Column, ui::TStrings& Items, bool& Processed)>;

// The editor of a filter cell: an edit child of the grid that lies over the cell while the cell
// is being edited (filter-edit mode). Enter confirms and applies, Tab and Shift+Tab go to the
// next and previous filter cell, Down goes back to the rows, F4 or Alt+Down drops the cell's
// list down; Esc is left to the form.
class TSTFilterCellEditEh : public ui::TEdit {
 public:
  explicit TSTFilterCellEditEh(TCustomDBGridEh* grid);

 protected:
  void CreateParams(ui::TCreateParams& params) override;
  bool WantsKey(ui::Word key, ui::TShiftState shift) const override;
  void KeyDown(ui::Word& key, ui::TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoExit() override;

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh* grid_;
};

// The filter row.
class TSTFilterEh {
 public:
  explicit TSTFilterEh(TCustomDBGridEh* grid) : grid_(grid) {}
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  TSTFilterLocationEh Location() const { return location_; }
  void SetLocation(TSTFilterLocationEh location);
  bool Local = false;
  bool InstantApply = false;
  TSTFilterButtonDrawTimeEh FilterButtonDrawTime = fbdtAlwaysEh;

 private:
  TCustomDBGridEh* grid_;
  bool visible_ = false;
  TSTFilterLocationEh location_ = stflUnderTitleFilterEh;
};

// The search panel's text editor. Typing finds the next record holding the text; Enter
// filters the rows down to the records holding it; F3 and Shift+F3 find the next and the
// previous one; Esc with text in it cancels the search (and the form sees the key first).
class TDBGridSearchPanelTextEditEh : public ui::TEdit {
 public:
  explicit TDBGridSearchPanelTextEditEh(ui::TComponent* owner);
  // Fired when the search text changes (by the user or the grid) and when the search panel
  // applies or cancels its filter. The grid installs its own handler at creation.
  TNotifyEvent OnUpdateModified;

 protected:
  void Change() override;
  bool WantsKey(ui::Word key, ui::TShiftState shift) const override;
  void KeyDown(ui::Word& key, ui::TShiftState shift) override;
  void KeyPress(char16_t& key) override;

 private:
  friend class TCustomDBGridEh;
  friend class TDBGridSearchPanelEh;
  TCustomDBGridEh* grid_ = nullptr;
};

class TDBGridSearchPanelControlEh {
 public:
  explicit TDBGridSearchPanelControlEh(TCustomDBGridEh* grid);
  TDBGridSearchPanelTextEditEh* FindEditor() const { return editor_; }

 private:
  friend class TCustomDBGridEh;
  TDBGridSearchPanelTextEditEh* editor_;  // owned by the grid
};

// The search panel: a text editor above the titles. Its text is looked for, ignoring case, in
// the texts that the visible columns show (a memo in its whole text); its filter keeps only the
// records holding it, on top of the column filters (the dataset's OnFilterRecord, under
// Filtered).
class TDBGridSearchPanelEh {
 public:
  explicit TDBGridSearchPanelEh(TCustomDBGridEh* grid) : grid_(grid) {}
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  bool Active() const { return active_; }
  void SetActive(bool on);  // focuses the search editor
  String SearchingText() const;
  // Shows only the records holding the search text (an empty text cancels the filter).
  void ApplySearchFilter();
  // Ends the search panel's filter and empties its text: the rows it hid come back.
  void CancelSearchFilter();
  bool SearchFilterActive() const { return filterActive_; }
  // Makes the next (or previous) record holding the text current, going round past the end;
  // false when no record holds it.
  bool FindNext(bool forward);

 private:
  friend class TCustomDBGridEh;
  friend class TDBGridSearchPanelTextEditEh;
  struct FilterState;
  bool FindFrom(int recNo, bool forward);
  void TextChanged();
  // The filter goes (a new result, the grid going away) without touching Filter or Filtered.
  void DropFilter(data::TDataSet* dataSet);
  void NotifyModified();
  TCustomDBGridEh* grid_;
  bool visible_ = false;
  bool active_ = false;
  bool filterActive_ = false;
  std::shared_ptr<FilterState> filterState_;
  data::TDataSet* filterDataSet_ = nullptr;  // where the filter is installed (compared only)
};

struct TIndicatorParamsEh {
  int RecNoShowStep = 0;  // 0: every record shows its number
};

struct TColumnDefValuesEh {
  struct {
    bool TitleButton = false;
  } Title;
};

// The grid's vertical scroll bar as the model keeps it.
struct TScrollState {
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Pos = 0;
  friend bool operator==(const TScrollState&, const TScrollState&) = default;
};

// Scroll codes of wmVScroll.
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3,
              SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7,
              SB_ENDSCROLL = 8;
// The same codes of wmHScroll.
constexpr int SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_LEFT = 6,
              SB_RIGHT = 7;

// ---------------------------------------------------------------------------------------------
class TCustomDBGridEh : public ui::TCustomControl {
 public:
  explicit TCustomDBGridEh(ui::TComponent* owner);
  ~TCustomDBGridEh() override;

  data::TDataSource* DataSource() const;
  void SetDataSource(data::TDataSource* source);
  data::TDataSet* DataSet() const;  // the data source's dataset, or nullptr

  TDBGridColumnsEh& Columns() { return columns_; }
  const TDBGridColumnsEh& Columns() const { return columns_; }
  // Index in Columns of the focused column; -1 without columns.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);

  // --- Settings -----------------------------------------------------------------------------
  bool ReadOnly = false;
  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions options);
  TDBGridEhOptions OptionsEh() const { return optionsEh_; }
  void SetOptionsEh(TDBGridEhOptions options);
  TDBGridEhAllowedSelections AllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
  TColumnDefValuesEh ColumnDefValues;  // applied to the columns when they are made
  bool SortLocal = false;
  TGridIndicatorOptionsEh IndicatorOptions() const { return indicatorOptions_; }
  void SetIndicatorOptions(TGridIndicatorOptionsEh options);
  TIndicatorParamsEh& IndicatorParams() { return indicatorParams_; }
  TColor EvenRowColor() const { return evenRowColor_; }
  void SetEvenRowColor(TColor color);
  // Extra pixels of a data row over its text lines; the number of text lines of a row.
  int RowHeight() const { return rowHeightSetting_; }
  void SetRowHeight(int pixels);
  int RowLines() const { return rowLines_; }
  void SetRowLines(int lines);
  bool RowSizingAllowed = false;
  bool DrawMemoText() const { return drawMemoText_; }
  void SetDrawMemoText(bool on);
  bool AutoFitColWidths() const { return autoFitColWidths_; }
  void SetAutoFitColWidths(bool on);
  struct {
    bool ExtendedDraw = true;
  } Border;
  struct {
    TGridSelectionDrawStyleEh SelectionStyle = gsdsDefaultEh;
  } SelectionDrawParams;
  TDBGridEhStyle* Style() const { return &DBGridEhDefaultStyle(); }

  TSTFilterEh& STFilter() { return stFilter_; }
  TDBGridSearchPanelEh& SearchPanel() { return searchPanel_; }
  TDBGridSearchPanelControlEh& SearchPanelControl() { return searchPanelControl_; }

  // --- Geometry and position ----------------------------------------------------------------
  // The first scrolling data column in view (an index in Columns).
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int index);
  // The grid row of the current record (title rows counted); Col: the grid column of the
  // focused cell (the indicator counted).
  int Row() const;
  int Col() const;
  int TopRow() const;  // the grid row of the top data row (the title rows' count)
  int TitleRowCount() const;
  int IndicatorWidth() const;  // 0 without the indicator
  int DefaultRowHeight() const;  // pixels of one data row, without the line under it
  int TitleRowHeight() const;
  int VisibleDataRowCount() const;  // data rows wholly in view (at least 1): a page
  // The record number shown in the top data row (1-based; 0 without records).
  int TopRecNo() const { return topRecNo_; }
  TCellAreaTypeEh GetCellAreaType(int ACol, int ARow) const;
  // The client rectangle of a grid cell (empty when it is not in view).
  TRect CellRect(int ACol, int ARow) const;
  // The grid cell at a client point; X or Y -1 where there is none.
  TGridCoord MouseCoord(int X, int Y) const;

  // --- Drawing ------------------------------------------------------------------------------
  TDrawColumnEhCellEvent OnAdvDrawDataCell;  // empty: the grid draws every cell itself
  void DefaultDrawColumnDataCell(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                 const TRect& ARect, TColCellParamsEh& Params);
  // The indicator text of a record: its number, "-", "·" or nothing (see the definition).
  String RecNoText(int recNo) const;

  // --- Filter, sort, search -----------------------------------------------------------------
  TNotifyEvent OnApplyFilter;
  TGridEhCellMouseEvent OnCellMouseClick;
  TDBGridEhFillSTFilterListValuesEvent OnFillSTFilterListValues;
  TNotifyEvent OnSortMarkingChanged;
  // Puts the text of a filter cell being edited into its column (unless code has set that
  // column's filter meanwhile), then applies the filters through OnApplyFilter, or the grid
  // centre's DefaultApplyFilter when no handler is set.
  void ApplyFilter();
  // Ends the editing of a filter cell and empties every column's filter expression.
  void ClearFilter();
  void DefaultApplySorting();
  // The sort-marked columns in the order of marking.
  const std::vector<TColumnEh*>& SortMarkedColumns() const { return sortMarked_; }
  // A cell of the filter row is being edited, and the text of its editor.
  bool FilterEditMode() const { return filterEditMode_; }
  String FilterEditText() const;
  // The index in Columns of the filter cell being edited; -1 outside filter-edit mode.
  int FilterEditColumn() const { return filterEditMode_ ? filterEditColumn_ : -1; }
  TSTFilterCellEditEh* FilterEditor() const { return filterEditor_; }
  // Opens the editor of a column's filter cell and focuses it; false when the cell is not shown.
  bool EditFilterCell(int colIndex);
  // Drops the list of a column's filter cell down (its editor opens first) and acts on the
  // entry chosen.
  void DropDownFilterList(int colIndex);
  // The client rectangle of a column's filter cell (empty when it is not in view), and the part
  // of it that its drop-down button takes.
  TRect FilterCellRect(int colIndex) const;
  TRect FilterButtonRect(int colIndex) const;
  // The entries of a column's filter list, as DropDownFilterList offers them: first what
  // OnFillSTFilterListValues adds, then (unless it set Processed) the command entries when the
  // filter row lies under the titles, then the column's distinct values. Objects(i) tells the
  // kind of entry (TFilterListEntryEh).
  void GetFilterListItems(int colIndex, ui::TStrings& items);
  bool EditorMode() const { return false; }  // the grid never opens a cell editor
  // Runs the find dialog over this grid through ExecuteDBGridEhFindDialogProc, with a text to
  // find and a column to search preset (empty: none); a modal run returns when it is closed.
  void ExecuteFindDialog(const String& Text, const String& ColumnFieldName, bool Modal);

  // --- Column widths ------------------------------------------------------------------------
  // Fits every column to its title and the values of the records from the first on, stopping
  // after CheckRowCount records (-1: no limit) or MaxWaitingTime milliseconds.
  void OptimizeAllColsWidth(int CheckRowCount = -1, int MaxWaitingTime = 0);
  void OptimizeColWidth(TColumnEh* column, int CheckRowCount = -1, int MaxWaitingTime = 0);

  // --- Selection ----------------------------------------------------------------------------
  struct TSelectionRect {
    bool Active = false;
    int LeftCol = 0, RightCol = 0;   // indexes in Columns
    int TopRecNo = 0, BottomRecNo = 0;
  };
  const TSelectionRect& Selection() const { return selection_; }
  void ClearSelection();
  void SelectRect(int leftCol, int topRecNo, int rightCol, int bottomRecNo);
  // Makes a cell current (its record and its column, an index in Columns) and shows it.
  void GotoCell(int colIndex, int recNo) { GoTo(colIndex, recNo, false); }

  // --- Bookmark of the current record and its row on screen ----------------------------------
  void SaveBookmark();
  void RestoreBookmark();

  // --- Scrolling ----------------------------------------------------------------------------
  const TScrollState& VertScrollBar() const { return vertScroll_; }
  // Scroll codes SB_*; the thumb position (32 bits) for SB_THUMBPOSITION and SB_THUMBTRACK.
  virtual void HandleVertScroll(int ScrollCode, int Pos);
  // The horizontal scroll bar counts columns (its position is LeftCol); it shows only while
  // the columns do not fit.
  const TScrollState& HorzScrollBar() const { return horzScroll_; }
  bool HorzScrollBarShown() const;
  void HandleHorzScroll(int ScrollCode, int Pos);

  void WndProc(ui::TMessage& message) override;
  // The client area less the vertical scroll bar, which the grid always shows, and less the
  // horizontal one while it shows.
  TRect ClientRect() const override;

  // Repaints requested since the grid was made (a test's view of "no repaint while disabled").
  int PaintRequests() const { return paintRequests_; }
  void Invalidate() override;

 protected:
  void Paint() override;
  void KeyDown(ui::Word& key, ui::TShiftState shift) override;
  bool WantsKey(ui::Word key, ui::TShiftState shift) const override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void DblClick() override;
  void FontChanged() override;
  void BoundsChanged(bool sized) override;
  void InitPeer(os::Peer& peer) override;
  bool DoMouseWheel(ui::TShiftState shift, int wheelDelta, ui::TPoint mousePos) override;
  os::Cursor PeerCursorAt(os::Point at) override;
  void CreateParams(ui::TCreateParams& params) override;
  void KeyUp(ui::Word& key, ui::TShiftState shift) override;
  void DoExit() override;
  void MouseLeave() override;

 private:
  class TGridDataLink;
  friend class TColumnEh;
  friend class TColumnTitleEh;
  friend class TSTFilterEh;
  friend class TDBGridSearchPanelEh;
  friend class TDBGridSearchPanelTextEditEh;
  friend class TSTFilterCellEditEh;

  void LinkActiveChanged();
  void LinkDataSetChanged();
  void LinkScrolled(int distance);
  void BuildColumns();
  void ClearColumns();
  void LayoutChanged();
  void ScrollToCurrent();
  void UpdateScrollBar();
  void ApplyAutoFit();
  bool Updating() const;
  bool IsActiveControl() const;  // focused, or the control its form gives the focus to
  int MeasureWidth(const ui::TFont& font, const String& text) const;
  int DefaultColumnWidth(const TColumnEh& column) const;
  int TitleEdgeAt(int x, int y) const;  // index of the column whose right title edge is at x
  void PaintTitleCell(TColumnEh& column, const TRect& rect);
  void PaintIndicatorCell(int recNo, int current, const TRect& rect);
  void PaintDataCell(int grow, int areaRow, int recNo, int current, TColumnEh& column, const TRect& rect);
  void MoveColumn(int index);
  void FitColumns(const std::vector<TColumnEh*>& columns, int CheckRowCount, int MaxWaitingTime);

  // Pixel layout of the moment, computed once per paint or hit test.
  struct Metrics {
    int lineH = 0;     // one text line of the grid's font
    int rowH = 0;      // a data row without its line
    int pitch = 0;     // a data row with its line
    int colLine = 0;   // width of the lines between columns (0 or 1)
    int rowLine = 0;   // height of the lines between rows (0 or 1)
    int indW = 0;      // indicator column width (0: none)
    int indOff = 0;    // grid columns before the first data column (1 with the indicator)
    int searchH = 0;   // search panel above the titles
    int titleTop = 0;
    int titleH = 0;    // title cells (with the in-title filter cells)
    int filterTop = 0;
    int filterH = 0;   // filter row under the titles (0: none)
    int inTitleFilterH = 0;
    int dataTop = 0;
    int dataLeft = 0;
    int fullRows = 1;  // data rows wholly in view (at least 1)
    int paintRows = 0; // data rows wholly or partly in view
  };
  struct VisibleColumn {
    int index;
    int left;
    int right;  // the x of the line after the column
  };
  Metrics ComputeMetrics() const;
  std::vector<VisibleColumn> VisibleColumns(const Metrics& m) const;
  data::TDataSet* ActiveDataSet() const;  // the dataset when it is open, else nullptr
  String CellText(const data::TField& field, std::int64_t row, bool whole = false) const;
  // The cell text for a place `width` pixels wide in `font`, read only as far as it can show.
  String CellTextWithin(const data::TField& field, std::int64_t row, int width,
                        const os::FontSpec& font) const;
  void PaintFixedCell(const TRect& rect, bool pressed);
  void PaintFilterCell(TColumnEh& column, const TRect& rect);
  void PaintSortMarker(TSortMarkerEh marker, const TRect& rect);
  void GoTo(int colIndex, int recNo, bool extend);
  void PageBy(int pages, bool extend);
  void ScrollLines(int lines);
  void EndBatch();
  void SearchTextModified();
  void AddFilterListValues(TColumnEh& column, ui::TStrings& items) const;
  void TitleClick(TColumnEh& column, ui::TShiftState shift);
  void SortMarkingChanged();
  // The search panel's line: the label left of the editor, the editor, and after it the keys
  // that act on the search (in the language manager's language).
  struct SearchPanelLayout {
    String label, keys;
    int labelLeft = 0, keysLeft = 0;
    TRect editor;
  };
  SearchPanelLayout SearchPanelPlaces() const;
  void PositionSearchEditor();
  // Filter row editing (filterrow.cpp).
  int FilterCellAt(int x, int y, bool* onButton = nullptr) const;
  bool InTitleCaption(int x, int y) const;
  bool FilterButtonsShown(const TColumnEh& column) const;
  void StoreFilterEdit();
  // Ends filter-edit mode; `refocus` gives the focus back to the grid when the editor has it.
  void EndFilterEdit(bool store, bool refocus = true);
  void ConfirmFilterEdit();
  void MoveFilterEdit(bool forward);
  void PositionFilterEditor();
  void ChooseFilterListEntry(TColumnEh& column, const String& text, std::intptr_t kind);

  std::unique_ptr<TGridDataLink> link_;
  int batch_ = 0;  // width changes of a fit: no repaint until it ends
  ui::TFont cellFont_;   // the font handed to the cell-drawing event
  ui::TFont recNoFont_;  // the indicator's numbers: one point smaller
  int titleDownColumn_ = -1;
  TGridCoord downCell_{-1, -1};
  ui::TPoint lastDown_;
  bool hotFilterRow_ = false;
  bool paintFocused_ = false;  // the window has the focus (for this paint)
  bool paintActive_ = false;   // the grid is its form's active control (for this paint)
  int rowSizingStartY_ = -1;
  int rowSizingStartH_ = 0;
  TDBGridColumnsEh columns_;
  int selectedIndex_ = -1;
  TDBGridOptions options_{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                          dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};
  TDBGridEhOptions optionsEh_{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind,
                              dghColumnResize, dghColumnMove, dghExtendVertLines};
  TGridIndicatorOptionsEh indicatorOptions_{gioShowRowIndicatorEh};
  TIndicatorParamsEh indicatorParams_;
  TColor evenRowColor_ = ui::clWindow;
  int rowHeightSetting_ = 0;
  int rowLines_ = 0;
  bool drawMemoText_ = false;
  bool autoFitColWidths_ = false;
  TSTFilterEh stFilter_;
  TDBGridSearchPanelEh searchPanel_;
  TDBGridSearchPanelControlEh searchPanelControl_;
  std::vector<TColumnEh*> sortMarked_;
  bool sortMarkingPending_ = false;  // a Ctrl+click changed the markers; sorting waits
  bool filterEditMode_ = false;
  bool endingFilterEdit_ = false;
  int filterEditColumn_ = -1;
  String filterEditBase_;  // the column's expression when the editor took it
  TSTFilterCellEditEh* filterEditor_ = nullptr;  // owned by the grid
  int leftCol_ = 0;
  int topRecNo_ = 0;
  TSelectionRect selection_;
  TScrollState vertScroll_;
  TScrollState horzScroll_;
  int paintRequests_ = 0;
  // Bookmark
  data::TBookmark savedBookmark_;
  int savedRowOnScreen_ = 0;
  // Mouse
  int sizingColumn_ = -1;
  int sizingStartX_ = 0;
  int sizingStartWidth_ = 0;
  bool selecting_ = false;
  int anchorCol_ = 0;
  int anchorRecNo_ = 0;
};

class TDBGridEh : public TCustomDBGridEh {
 public:
  using TCustomDBGridEh::TCustomDBGridEh;
};

// ---------------------------------------------------------------------------------------------
// The grid pack's process-wide objects.
class TDBGridEhCenter {
 public:
  virtual ~TDBGridEhCenter() = default;
  // Time limit (ms) of the width fit that a double click on a title edge runs.
  int ColWidthsOptimizationMaxWaitingTime = 2000;
  // Applies a grid's column filters to its dataset (through the dataset's local filter).
  virtual void DefaultApplyFilter(TCustomDBGridEh* grid);
  // Applies a grid's sort markers to its dataset (through the dataset's local sort).
  virtual void DefaultApplySorting(TCustomDBGridEh* grid);
};
TDBGridEhCenter& DBGridEhCenter();

enum TLanguageResourcePlacementEh { lrpEmbeddedEh, lrpFolderEh, lrpEmbeddedAndFolderEh };

class TLanguageResourceManagerEh {
 public:
  String ResourceFolderPath;
  TLanguageResourcePlacementEh ResourcePlacement = lrpEmbeddedAndFolderEh;
  // The languages whose texts the library holds for a resource name ("TEhLibLanguageConsts").
  void LoadListOfAvailableLanguages(const String& resourceName);
  const std::vector<String>& AvailableLanguages() const { return available_; }
  // The language of the user's system when it is available, else English ("ENU").
  String AutoselectLanguage() const;
  String ActiveLanguageAbbr = u"ENU";

 private:
  std::vector<String> available_;
};
TLanguageResourceManagerEh& LanguageResourceManagerEh();

// The routine that runs a grid's find dialog (ExecuteFindDialog calls it). It starts as the
// pack's own, DefaultExecuteFindDialog; a program may put its own in its place.
using TExecuteDBGridEhFindDialogProc = void (*)(TCustomDBGridEh* AGrid, const String& Text,
                                                const String& ColumnFieldName,
                                                const TColumnFieldsArrEh& ColumnFields, bool Modal);
extern TExecuteDBGridEhFindDialogProc ExecuteDBGridEhFindDialogProc;

// The shortcut with which a grid drops down the in-title filter list of its focused column
// (while its filter row is shown in the titles and that column's filter cell is visible).
// Ctrl+T to start with; 0: no key does it.
extern ui::TShortCut DBGridEhInTitleFilterDropDownShortCut;

}  // namespace grid

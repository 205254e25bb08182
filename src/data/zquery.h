// The query components: a statement on a connection, opened into a dataset that holds all of
// its rows.
#pragma once

#include "data/db.h"
#include "data/zconnection.h"

namespace data {

class TZAbstractQuery : public TDataSet {
 public:
  explicit TZAbstractQuery(ui::TComponent* owner);
  ~TZAbstractQuery() override;

  TZConnection* Connection() const { return connection_; }
  void SetConnection(TZConnection* connection);

  // The statement, as lines; its text reads back with CR LF after every line. Changing it
  // closes the dataset.
  ui::TStringList& SQL() { return sql_; }
  const ui::TStringList& SQL() const { return sql_; }

 protected:
  // Runs the statement as it stands and fetches every row; a statement without a result set
  // is run and committed, and then "Can not open a Resultset" is raised.
  void InternalOpen(RowStore& store, std::vector<TFieldDesc>& fields) override;

 private:
  friend class TZConnection;
  TZConnection* connection_ = nullptr;
  ui::TStringList sql_;
};

class TZQuery : public TZAbstractQuery {
 public:
  using TZAbstractQuery::TZAbstractQuery;
};

class TZReadOnlyQuery : public TZAbstractQuery {
 public:
  using TZAbstractQuery::TZAbstractQuery;
};

}  // namespace data

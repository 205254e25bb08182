#include "data/zquery.h"

#include "data/fbsession.h"

namespace data {

TZAbstractQuery::TZAbstractQuery(ui::TComponent* owner) : TDataSet(owner) {
  // A new statement text makes the rows on show stale.
  sql_.OnChange = [this](ui::TObject*) { Close(); };
}

TZAbstractQuery::~TZAbstractQuery() {
  MarkDestroying();
  sql_.OnChange = nullptr;
  Close();
  if (connection_) connection_->UnregisterDataSet(this);
}

void TZAbstractQuery::SetConnection(TZConnection* connection) {
  if (connection == connection_) return;
  Close();
  if (connection_) connection_->UnregisterDataSet(this);
  connection_ = connection;
  if (connection_) connection_->RegisterDataSet(this);
}

void TZAbstractQuery::InternalOpen(RowStore& store, std::vector<TFieldDesc>& fields) {
  if (!connection_) throw ui::EDatabaseError(u"Database connection component not assigned");
  // The text goes to the server as it stands, line breaks included.
  const std::string sql = os::StringToUtf8(sql_.Text());
  if (!connection_->Session().Run(sql, store, fields))
    throw ui::EDatabaseError(u"Can not open a Resultset");
}

}  // namespace data

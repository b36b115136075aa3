// The view of a data file in a PostgreSQL database, for other SQL clients (psql, backups,
// reporting tools): view "d1000_fields" over table "d1000" gives each live record (deleted ones
// left out) as its number, column "number", followed by one column per field, named, typed and
// valued as records/field_columns.h decides:
//
//   text     text     trailing blanks taken off, code page 437 as the export turns it to UTF-8
//   integer  bigint   the number
//   decimal  numeric(size + decimals, decimals)
//   date     date     "MM-DD-YY", the century as field_columns.h reads it
//
// A blank field is NULL, and so is a numeric or date field whose text is not what its kind
// writes (a damaged record): a query over the view never fails on a record. (A field whose
// column would be named "number" itself takes the next name, "number_2".) The columns are
// computed from the record's bytes by three functions of the database, lorven_text,
// lorven_number and lorven_date, made beside the tables the first time a view needs them.
//
// The view is made from the definition of the data file in the definitions file (FLORVEN) of its
// directory as it is at that moment; without one there is nothing to make. It is made again
// (CREATE OR REPLACE, or dropped and made when its columns change) whenever its table is made
// and whenever a rewrite of it commits, in the same transaction. Several data directories
// naming one database make the same views, one at a time (a transaction's advisory lock of the
// one-number form; the store's own locks are of the two-number form).
#pragma once

#include <optional>
#include <string>

#include "records/pg_connection.h"

namespace records {

// Makes the view of data file `name` from the definition in its directory, inside the
// connection's transaction (under a savepoint of its own). A view that cannot be made (a
// database that is not UTF8, a view another role owns or another view depends on, one being read
// at this moment) leaves
// the transaction as it was and the old view, if any, in place: the failure is given, and the
// caller goes on. Without a definition nothing is made, and nothing failed.
std::optional<PgFailure> MakeView(PgConnection& connection, const std::string& name);

}  // namespace records

#include "records/database_views.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "records/data_record.h"
#include "records/dictionary.h"
#include "records/field_columns.h"
#include "records/record_file.h"
#include "records/text_encoding.h"

namespace records {
namespace {

// The advisory lock that makes one view at a time across every client of the database: the
// functions and a view are looked at and made under it, so that two never make one at once.
constexpr int64_t kViewsLock = 0x6C6F7276656E;  // "lorven"

const char kRecordColumn[] = "number";

// A function of the database the views compute their columns with. Its body reads the same
// whatever the session's standard_conforming_strings: its only backslashes are in E'' strings.
struct SqlFunction {
  std::string name;
  std::string arguments;  // as pg_get_function_identity_arguments gives them back
  std::string returns;
  std::string attributes;
  std::string body;
};

// A function in SQL that is only one expression of its arguments is put into the query that
// calls it (inlined, when it is no more than IMMUTABLE and not STRICT), which spares the call;
// PL/pgSQL serves where a loop or steps are needed.
constexpr char kInlined[] = "LANGUAGE sql IMMUTABLE PARALLEL SAFE";
constexpr char kProcedural[] = "LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE";

// A character as an escape of an E'' string.
std::string Escaped(char32_t c) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string e = "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) e.push_back(kHex[(c >> shift) & 0xF]);
  return e;
}

// The text with each mark replaced by its value.
std::string Filled(std::string text,
                   const std::vector<std::pair<std::string, std::string>>& marks) {
  for (const auto& [mark, value] : marks) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), value);
      at += value.size();
    }
  }
  return text;
}

// Code page 437 to text: the bytes read as LATIN1 (each byte the character of its own number),
// then every one of them that is not ASCII's own character translated to code page 437's. 00h,
// which no text can hold, goes in by hand between the pieces around it.
constexpr char kTextBody[] = R"sql(
DECLARE
  whole text := '';
  nul integer := position(E'\\x00'::bytea IN field);
  piece text;
BEGIN
  WHILE nul > 0 LOOP
    whole := whole || translate(convert_from(substr(field, 1, nul - 1), 'LATIN1'), E'@latin',
        E'@cp437') || E'@nul';
    field := substr(field, nul + 1);
    nul := position(E'\\x00'::bytea IN field);
  END LOOP;
  piece := convert_from(field, 'LATIN1');
  -- A text of ASCII's own characters only, as most are, needs no translation.
  IF octet_length(piece) <> octet_length(field) OR piece ~ E'[\\u0001-\\u001F\\u007F]' THEN
    piece := translate(piece, E'@latin', E'@cp437');
  END IF;
  RETURN nullif(rtrim(whole || piece, ' '), '');
END
)sql";

// The number a numeric field's text stands for when the text is exactly what the field writes:
// an integer part without leading zeros (at most 18 digits), a minus sign before it for a value
// below 0, a point and `decimals` digits when the field has decimals, and blanks before it all
// up to `size` places before the point. Anything else is NULL.
constexpr char kNumberBody[] = R"sql(
SELECT CASE WHEN encode(field, 'escape') ~ ('^ *(0|-?[1-9][0-9]{0,17}|-0)'
        || CASE WHEN decimals > 0 THEN '[.][0-9]{' || decimals::text || '}' ELSE '' END || '$')
    AND encode(field, 'escape') !~ '^ *-0([.]0*)?$'
    AND octet_length(field) = greatest(length(ltrim(encode(field, 'escape'), ' ')),
        size + CASE WHEN decimals > 0 THEN decimals + 1 ELSE 0 END)
  THEN encode(field, 'escape')::numeric END
)sql";

// The date "MM-DD-YY" stands for when it is a real date (February has 29 days in the years
// divisible by 4, as the system counts them); anything else is NULL.
constexpr char kDateBody[] = R"sql(
DECLARE
  t text := encode(field, 'escape');
  m integer;
  d integer;
  y integer;
  last integer;
BEGIN
  IF t !~ '^[0-9]{2}-[0-9]{2}-[0-9]{2}$' THEN
    RETURN NULL;
  END IF;
  m := substr(t, 1, 2)::integer;
  d := substr(t, 4, 2)::integer;
  y := substr(t, 7, 2)::integer;
  last := CASE WHEN m IN (4, 6, 9, 11) THEN 30
      WHEN m = 2 THEN CASE WHEN y % 4 = 0 THEN 29 ELSE 28 END ELSE 31 END;
  IF m < 1 OR m > 12 OR d < 1 OR d > last THEN
    RETURN NULL;
  END IF;
  RETURN make_date(CASE WHEN y >= @pivot THEN 1900 ELSE 2000 END + y, m, d);
END
)sql";

std::vector<SqlFunction> MadeFunctions() {
  std::string latin, cp437;
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    latin += Escaped(static_cast<char32_t>(b));
    cp437 += Escaped(UnicodeOfCp437(static_cast<uint8_t>(b)));
  }
  return {
      {"lorven_text", "field bytea", "text", kProcedural,
       Filled(kTextBody,
              {{"@latin", latin}, {"@cp437", cp437}, {"@nul", Escaped(UnicodeOfCp437(0))}})},
      {"lorven_number", "field bytea, size integer, decimals integer", "numeric", kInlined,
       kNumberBody},
      {"lorven_date", "field bytea", "date", kProcedural,
       Filled(kDateBody, {{"@pivot", std::to_string(kFirstCenturyYear)}})},
  };
}

const std::vector<SqlFunction>& Functions() {
  static const std::vector<SqlFunction> functions = MadeFunctions();
  return functions;
}

// The definition of data file `name` in the definitions file of its directory: the first whose
// data file it is.
std::optional<DataFileDefinition> DefinitionOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string dictionary = directory + kDictionaryFileName;
  if (!FileExists(dictionary)) return std::nullopt;
  const auto file = RecordFile::Open(dictionary, kDataFileDefinitionLength, false);
  if (!file) return std::nullopt;
  for (int k = 1; k <= file->Count(); ++k) {
    const std::optional<Bytes> record = file->Read(k);
    if (!record) return std::nullopt;
    DataFileDefinition def = DecodeDataFileDefinition(*record);
    if (DataFileName(def) == base) return def;
  }
  return std::nullopt;
}

struct ViewColumn {
  std::string name;
  std::string type;  // as format_type gives it back
  std::string value;
};

std::vector<ViewColumn> ColumnsOf(const DataFileDefinition& def) {
  std::vector<FieldColumn> fields = FieldsOf(def);
  // The record's number comes first under its table's name for it; a field of that very name
  // takes the next name free (PostgreSQL tells the case of a quoted name apart, so only that
  // name meets it, and the other columns are unique already).
  const auto clash = std::find_if(fields.begin(), fields.end(),
                                  [](const FieldColumn& f) { return f.column == kRecordColumn; });
  if (clash != fields.end()) {
    UniqueNames taken;
    for (auto f = fields.begin(); f != fields.end(); ++f) {
      if (f != clash) taken.Take(f->column);
    }
    taken.Take(kRecordColumn);
    clash->column = taken.Take(kRecordColumn);
  }
  std::vector<ViewColumn> columns = {{kRecordColumn, "integer", SqlIdentifier(kRecordColumn)}};
  for (const FieldColumn& f : fields) {
    const std::string bytes = "substr(record, " + std::to_string(f.span.start + 1) + ", " +
                              std::to_string(f.span.Width()) + ")";
    const std::string size = std::to_string(f.slot.size);
    const std::string decimals = std::to_string(f.slot.decimals);
    ViewColumn c{f.column, "text", "lorven_text(" + bytes + ")"};
    switch (f.type) {
      case ColumnType::kText: break;
      case ColumnType::kInteger:
        c.type = "bigint";
        c.value = "lorven_number(" + bytes + ", " + size + ", 0)::bigint";
        break;
      case ColumnType::kDecimal:
        // Its integer part has at most `size` digits: the field is no wider.
        c.type = "numeric(" + std::to_string(f.slot.size + f.slot.decimals) + "," + decimals + ")";
        c.value = "lorven_number(" + bytes + ", " + size + ", " + decimals + ")::" + c.type;
        break;
      case ColumnType::kDate:
        c.type = "date";
        c.value = "lorven_date(" + bytes + ")";
        break;
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

std::string ViewSql(const std::string& view, const std::string& table,
                    const std::vector<ViewColumn>& columns, bool replace) {
  std::string sql =
      std::string(replace ? "CREATE OR REPLACE VIEW " : "CREATE VIEW ") + view + " AS SELECT ";
  for (size_t i = 0; i < columns.size(); ++i) {
    sql += (i ? ", " : "") + columns[i].value + " AS " + SqlIdentifier(columns[i].name);
  }
  // A deleted record holds FEh at position 1; a record too short to hold it is live.
  return sql + " FROM " + table + " WHERE substr(record, 2, 1) <> E'\\\\xFE'::bytea";
}

std::optional<PgFailure> FailureOf(const std::variant<PgResult, PgFailure>& step) {
  if (const auto* failed = std::get_if<PgFailure>(&step)) return *failed;
  return std::nullopt;
}

// The functions that are missing, or not as they are written here, made (again).
std::optional<PgFailure> MakeFunctions(PgConnection& c) {
  std::string names = "{";
  for (const SqlFunction& f : Functions()) names += (names.size() > 1 ? "," : "") + f.name;
  auto there = c.Exec(
      "SELECT proname, pg_get_function_identity_arguments(oid), prosrc FROM pg_proc"
      " WHERE pronamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"
      " AND proname = ANY ($1::name[])",
      {names + "}"});
  if (auto failure = FailureOf(there)) return failure;
  const PgResult& rows = std::get<PgResult>(there);
  std::map<std::pair<std::string, std::string>, std::string> bodies;
  for (int r = 0; r < rows.Rows(); ++r) {
    bodies[{rows.Text(r, 0), rows.Text(r, 1)}] = rows.Text(r, 2);
  }
  for (const SqlFunction& f : Functions()) {
    const auto at = bodies.find({f.name, f.arguments});
    if (at != bodies.end() && at->second == f.body) continue;
    if (auto failure = FailureOf(c.Exec("CREATE OR REPLACE FUNCTION " + f.name + "(" + f.arguments +
                                        ") RETURNS " + f.returns + " " + f.attributes +
                                        " AS $lorven$" + f.body + "$lorven$"))) {
      return failure;
    }
  }
  return std::nullopt;
}

std::optional<PgFailure> Make(PgConnection& c, const DataFileDefinition& def) {
  const std::string number = std::to_string(def.fileNumber);
  const std::string table = SqlIdentifier("d" + number);
  const std::string view = SqlIdentifier("d" + number + "_fields");
  auto setting = c.Exec(
      "SELECT current_setting('server_encoding'), pg_advisory_xact_lock($1),"
      " set_config('client_encoding', 'UTF8', true)",
      {kViewsLock});
  if (auto failure = FailureOf(setting)) return failure;
  // Code page 437's characters, and the fields' names, need a database of Unicode.
  if (std::get<PgResult>(setting).Text(0, 0) != "UTF8") {
    return PgFailure{kDatabaseRefused, "the database's encoding is not UTF8", "", true};
  }
  if (auto failure = MakeFunctions(c)) return failure;

  const std::vector<ViewColumn> columns = ColumnsOf(def);
  auto existing = c.Exec(
      "SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute"
      " WHERE attrelid = to_regclass($1) AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
      {view});
  if (auto failure = FailureOf(existing)) return failure;
  const PgResult& now = std::get<PgResult>(existing);
  if (now.Rows() == 0) return FailureOf(c.Exec(ViewSql(view, table, columns, false)));
  // Those who read the view are not waited for: the view stays as it is until the next time.
  if (auto failure = FailureOf(c.Exec("LOCK TABLE " + view + " IN ACCESS EXCLUSIVE MODE NOWAIT"))) {
    return failure;
  }
  bool same = now.Rows() == static_cast<int>(columns.size());
  for (int r = 0; same && r < now.Rows(); ++r) {
    same = now.Text(r, 0) == columns[static_cast<size_t>(r)].name &&
           now.Text(r, 1) == columns[static_cast<size_t>(r)].type;
  }
  // A view keeps its grants and what depends on it when it is replaced; one whose columns
  // change has to go first.
  if (!same) {
    if (auto failure = FailureOf(c.Exec("DROP VIEW " + view))) return failure;
  }
  return FailureOf(c.Exec(ViewSql(view, table, columns, same)));
}

}  // namespace

std::optional<PgFailure> MakeView(PgConnection& connection, const std::string& name) {
  const std::optional<DataFileDefinition> def = DefinitionOf(name);
  if (!def) return std::nullopt;
  if (auto failure = FailureOf(connection.Exec("SAVEPOINT lorven_view"))) return failure;
  std::optional<PgFailure> failure = Make(connection, *def);
  if (failure) connection.Exec("ROLLBACK TO SAVEPOINT lorven_view");
  connection.Exec("RELEASE SAVEPOINT lorven_view");
  return failure;
}

}  // namespace records

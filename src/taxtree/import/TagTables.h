#pragma once
// The UK-GAAP tables of the tag database, made from the 2009 release's schemas: the five
// element sets (MinTaggingGAAP, MinTaggingBUS, MinTaggingDIR, MinTaggingAu and
// MinTaggingDPL: Tag, Type, PeriodType, TupleID), the tuple groups and their members
// (groupgaap, groupdir: GroupID, TupleGroup; Tuplegaap, Tupledir: GroupID, refno,
// Tuple) and the detailed profit-and-loss members [Dim] (value, Dimension, tag).

#include <map>
#include <string>
#include <vector>

#include "taxtree/import/Import.h"
#include "taxtree/import/Linkbases.h"

namespace taxtree::import {

struct TagTable {
  std::string name;
  std::vector<std::string> columns;       // "Name TYPE"
  std::vector<std::string> indexed;       // columns the conversion filters on
  std::vector<std::vector<std::string>> rows;  // one text a column; "" for none
  std::string sourceFile;                 // empty: no file of the release feeds it
};

// The tables from the release's schemas, keyed by lower-case file name. An element set
// holds the schema's items that can be facts (no abstract elements, no tuples), in file
// order, with the type's local name without "ItemType" ("Monetary", "Fixed") and the
// tuple group of the first tuple of its own schema that holds it (0 for none). The
// detailed profit-and-loss set and [Dim] come from a taxonomy outside the release and
// stay empty. Throws AppError when a schema the sets need is missing.
std::vector<TagTable> UkGaapTagTables(const std::map<std::string, Schema>& schemas);

// Writes the tables into a copy of the tag database at `tagDatabasePath` (a new file
// when there is none), replacing tables of the same names and keeping every other, and
// returns the copy's path, beside the database; the caller renames it over. Adds a
// report line a table. Throws AppError when the copy cannot be written (it is removed).
std::string WriteUkGaapTagTablesBeside(const std::string& tagDatabasePath,
                                       const std::map<std::string, Schema>& schemas, ImportReport& report);

}  // namespace taxtree::import

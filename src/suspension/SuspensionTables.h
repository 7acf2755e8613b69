#pragma once
// Declares the suspension-list tables of Esenzione.mdb: Esenzione (one row
// per vehicle of a list) and Intese (one header per year and period).
// Idempotent.
namespace esenzione {

void declareSuspensionTables();

} // namespace esenzione

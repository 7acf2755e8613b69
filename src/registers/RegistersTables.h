#pragma once

namespace registri {

// Declares the tables of the registers: suppliers, agencies, channels and
// dealers, the working parameters, the company header, the additional
// invoice text and the customers. The windows also look places up in the
// reference tables (declareReferenceTables). Called once at start-up (see
// Schema.h).
void declareRegistersTables();

} // namespace registri

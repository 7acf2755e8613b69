#pragma once

// Declares the tables of the registers: suppliers, agencies, channels and
// dealers, the working parameters, the company header and the additional
// invoice text, with the customers and the reference tables they rely on.
// Idempotent; windows call it before opening their databases.
void declareRegistersTables();

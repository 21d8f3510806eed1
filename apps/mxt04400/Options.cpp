#include "Options.h"

LauncherOptions ParseOptions(const std::vector<std::string>& args) {
  LauncherOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--server-only") {
      o.serverOnly = true;
    } else if (a == "--screenshots") {
      if (i + 1 >= args.size()) {
        o.error = "--screenshots pede a pasta onde gravar as imagens.";
        return o;
      }
      // Advancing `i` keeps the folder from being read as the next option. An empty folder name is
      // accepted but leaves the field as if the option had not been given.
      o.screenshots = args[++i];
    } else {
      o.error = "opção desconhecida: " + a;
      return o;
    }
  }
  return o;
}

std::string UsageText() {
  return "Uso: mxt04400 [opções]\n"
         "Abre o Pedido de Inspeção (MXT04400) no servidor de aplicação embutido, com o banco de\n"
         "demonstração, conectado como o operador de demonstração.\n"
         "\n"
         "  --help              mostra esta ajuda\n"
         "  --server-only       só o servidor de aplicação embutido, sem janelas (Ctrl+C encerra)\n"
         "  --screenshots PASTA grava uma imagem PNG de cada janela do módulo (100% e 200%) e sai;\n"
         "                      não precisa de tela\n"
         "\n"
         "Configuração: ~/.config/mxt04400/mxt04400.conf (banco, servidor, tls_autoridade, filial, operador,\n"
         "modulos); com servidor (SERVIDOR:PORTA) a mesa entra no servidor de aplicação da planta.\n";
}

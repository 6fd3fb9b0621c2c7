<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="a11y_choose_format">
        <source>Output format of this album</source>
        <translation>Formato de saída deste álbum</translation>
    </message>
    <message id="a11y_close">
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Ocultar detalhes</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Mostrar detalhes</translation>
    </message>
    <message id="a11y_maximize">
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message id="a11y_minimize">
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message id="a11y_remove_album">
        <source>Remove album</source>
        <translation>Remover álbum</translation>
    </message>
    <message id="a11y_remove_cd">
        <source>Remove CD</source>
        <translation>Remover CD</translation>
    </message>
    <message id="a11y_remove_goodie">
        <source>Remove goodie</source>
        <translation>Remover extra</translation>
    </message>
    <message id="a11y_remove_track">
        <source>Remove track</source>
        <translation>Remover faixa</translation>
    </message>
    <message id="a11y_restore">
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <extracomment>Section heading in capitals; the section menu shows it with only the first letter capitalised.</extracomment>
        <translation>SOBRE NÓS</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Adicionar conteúdo para baixar</translation>
    </message>
    <message id="awaiting_cd_title">
        <source>CD %1</source>
        <extracomment>Heading of one disc of an album; %1 is the disc number.</extracomment>
        <translation>CD %1</translation>
    </message>
    <message id="awaiting_please_select">
        <source>Please select</source>
        <extracomment>Shown in an album's format picker until the first format is chosen.</extracomment>
        <translation>Selecione</translation>
    </message>
    <message id="branding_title">
        <source>Vorna</source>
        <translation>Vorna</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Adicionar à fila</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <extracomment>Button label, shown in capitals.</extracomment>
        <translation>PROCURAR</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Limpar a fila</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Pausar download</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Remover downloads concluídos</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Retomar download</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Iniciar download</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</source>
        <extracomment>Copyright line of the About section: sign, year, company and postal address.</extracomment>
        <translation>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, França</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Direitos autorais</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <extracomment>The dialog's button reads "OK" in every language.</extracomment>
        <translation>Uma nova versão do aplicativo está disponível. Para aproveitar os novos recursos, clique em “OK” e aguarde o aplicativo reiniciar.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>Nova atualização disponível!</translation>
    </message>
    <message id="dialog_remove_album_desc">
        <source>Removing this album means it won't download with the rest of the albums you have selected.</source>
        <translation>Se você remover este álbum, ele não será baixado com os demais álbuns selecionados.</translation>
    </message>
    <message id="dialog_remove_album_title">
        <source>Do you want to remove the album ?</source>
        <extracomment>Title of the dialog that confirms clearing the queue.</extracomment>
        <translation>Deseja remover o álbum?</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Erro no download</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Não foi possível baixar os dados do produto</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Não foi possível conectar ao servidor. Verifique sua conexão com a internet e tente novamente.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Erro de conexão</translation>
    </message>
    <message id="error_folder_not_writable_desc">
        <source>The chosen download folder cannot be written to. Please choose another folder.</source>
        <translation>Não é possível gravar na pasta de download escolhida. Escolha outra pasta.</translation>
    </message>
    <message id="error_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Pasta sem permissão de gravação</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Escolha o formato</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Escolha um formato de áudio para continuar</translation>
    </message>
    <message id="format_aac">
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message id="format_aif">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_aif_cd">
        <source>AIFF (CD)</source>
        <translation>AIFF (CD)</translation>
    </message>
    <message id="format_alac">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_alac_cd">
        <source>ALAC (CD)</source>
        <translation>ALAC (CD)</translation>
    </message>
    <message id="format_cdquality">
        <source>CD quality</source>
        <translation>Qualidade de CD</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC (CD)</source>
        <translation>FLAC (CD)</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Sem perdas</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Com perdas</translation>
    </message>
    <message id="format_mp3">
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message id="format_wav">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="format_wav_cd">
        <source>WAV (CD)</source>
        <translation>WAV (CD)</translation>
    </message>
    <message id="format_wma">
        <source>WMA</source>
        <translation>WMA</translation>
    </message>
    <message id="home_awaiting_queue_desc">
        <source>Manage download content</source>
        <translation>Gerencie o conteúdo dos seus downloads</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Gerencie seus downloads e acompanhe o progresso</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Fila de downloads</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Volte à nossa loja ou ao nosso aplicativo para escolher o conteúdo que deseja baixar.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Sua fila de downloads está vazia.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Faixas</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Pasta de download</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Vorna</source>
        <translation>Aviso legal da Vorna</translation>
    </message>
    <message id="legal_url">
        <source>https://www.store.example/en/legal-notice</source>
        <extracomment>Address of the legal-notice page in this language.</extracomment>
        <translation>https://www.store.example/pt/aviso-legal</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Não há espaço em disco suficiente para este download.</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message id="settings_album_title">
        <source>Album Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Título do álbum</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Aplicativo</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>APLICATIVO E INTERFACE</translation>
    </message>
    <message id="settings_artist_name">
        <source>Artist Name</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Nome do artista</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Selecione o formato de áudio preferido para os downloads</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Formato de áudio padrão</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Escuro</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Downloads simultâneos</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>DOWNLOAD</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Escolha se deseja baixar extras como encartes, vídeos etc.</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Baixar os extras do álbum</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Escolha o idioma da interface</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>REDE</translation>
    </message>
    <message id="settings_network_proxy_host">
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message id="settings_network_proxy_password">
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message id="settings_network_proxy_port">
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message id="settings_network_proxy_username">
        <source>Username</source>
        <translation>Nome de usuário</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Abrir o Vorna Downloader automaticamente ao entrar no computador</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Abrir automaticamente</translation>
    </message>
    <message id="settings_proxy_credentials_subtitle">
        <source>Only needed if your proxy asks for a username and password</source>
        <translation>Só é necessário se o seu proxy pedir nome de usuário e senha</translation>
    </message>
    <message id="settings_proxy_credentials_title">
        <source>Proxy sign-in</source>
        <translation>Login do proxy</translation>
    </message>
    <message id="settings_proxy_http">
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message id="settings_proxy_invalid_host">
        <source>Enter the proxy's host name</source>
        <translation>Informe o nome do host do proxy</translation>
    </message>
    <message id="settings_proxy_invalid_port">
        <source>Enter a port from 1 to 65535</source>
        <translation>Informe uma porta de 1 a 65535</translation>
    </message>
    <message id="settings_proxy_server_subtitle">
        <source>The type, address and port of your proxy server</source>
        <translation>Tipo, endereço e porta do seu servidor proxy</translation>
    </message>
    <message id="settings_proxy_socks5">
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message id="settings_proxy_title">
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message id="settings_proxy_type">
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message id="settings_proxy_use">
        <source>Use a proxy</source>
        <translation>Usar um proxy</translation>
    </message>
    <message id="settings_proxy_use_subtitle">
        <source>Send all of Downloader's connections through a proxy server. When this is off, your system's proxy settings apply.</source>
        <translation>Envia todas as conexões do Downloader por um servidor proxy. Desativado, valem as configurações de proxy do seu sistema.</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Escolha se deseja baixar as capas dos álbuns como arquivos separados</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Baixar as capas como arquivos separados</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Escolha quantos downloads podem ocorrer ao mesmo tempo</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>Número de downloads simultâneos</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Selecione sua pasta de download preferida</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Local de armazenamento</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Escolha o tema da interface</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message id="settings_track_disc">
        <source>Track Disc</source>
        <extracomment>Naming-template field: the disc number of a track.</extracomment>
        <translation>Número do disco</translation>
    </message>
    <message id="settings_track_number">
        <source>Track Number</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Número da faixa</translation>
    </message>
    <message id="settings_track_title">
        <source>Track Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Título da faixa</translation>
    </message>
    <message id="settings_track_version">
        <source>Track Version</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Versão da faixa</translation>
    </message>
    <message id="settings_track_work">
        <source>Track Work</source>
        <extracomment>Naming-template field: the classical work a track belongs to.</extracomment>
        <translation>Obra</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Estamos analisando e preparando sua solicitação. Aguarde um momento.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Sincronizando dados…</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Cancelado</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Baixado</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Baixando</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <extracomment>Status label, shown in capitals; also the title of the disk-full message.</extracomment>
        <translation>Erro</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Em andamento</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Pausado</translation>
    </message>
    <message id="state_queued">
        <source>Queued</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Na fila</translation>
    </message>
    <message id="state_ready">
        <source>Ready</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Pronto</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Escolha o formato e a pasta de destino e depois adicione seus downloads à fila.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <extracomment>Shown after a count and a space: "3 products added".</extracomment>
        <translation>produtos adicionados</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Informação</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Número da versão</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Versão</translation>
    </message>
</context>
</TS>
